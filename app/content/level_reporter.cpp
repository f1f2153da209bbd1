/*
 * Listens to the level manager's start and end events from construction on, keeping the tallies
 * and the start marks from which each printed line takes its frames and seconds.
 */
#include "app/content/level_reporter.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/gameplay/level_manager.h"

LevelReporter::LevelReporter(int levels, bool print) : levels_(levels), print_(print) {
    subscriptions_ += LevelManager::LevelStarted.Subscribe([this] {
        startFrame_ = engine::Time::frameCount();
        startTime_ = engine::Time::time();
    });
    subscriptions_ += LevelManager::LevelOver.Subscribe([this](bool won) {
        LevelManager* level = LevelManager::Instance();
        // Counted even when nothing is printed, since the level budget depends on it.
        ++ended_;
        if (won) ++won_;
        if (print_ && level) {
            std::printf("level=%d result=%s score=%d stages=%d frames=%llu seconds=%.2f\n", level->Level(),
                        won ? "won" : "lost", level->Score(), level->TotalStageCount(),
                        static_cast<unsigned long long>(engine::Time::frameCount() - startFrame_),
                        engine::Time::time() - startTime_);
            std::fflush(stdout);
        }
        // With a budget of 3, the third ended level asks for the quit.
        if (levels_ > 0 && ended_ >= levels_) engine::Engine::Get().RequestQuit();
    });
}
