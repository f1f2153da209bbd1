/*
 * Counts level endings through LevelManager's events and asks the engine to quit when the level
 * budget is used up. The same events move lastChangeFrame_ forward, and EndFrame measures from it
 * to detect a run that has stopped progressing.
 */
#include "app/trace/level_reporter.h"

#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/gameplay/level_manager.h"

// Starting lastChangeFrame_ at the current frame lets the frame budget run even if no level ever
// starts.
LevelReporter::LevelReporter(int levels, bool print, std::uint64_t levelFrameLimit)
    : levels_(levels),
      print_(print),
      levelFrameLimit_(levelFrameLimit),
      lastChangeFrame_(engine::Time::frameCount()) {
    subscriptions_ += LevelManager::LevelStarted.Subscribe([this] {
        startFrame_ = engine::Time::frameCount();
        startTime_ = engine::Time::time();
        lastChangeFrame_ = startFrame_;
    });
    subscriptions_ += LevelManager::LevelOver.Subscribe([this](bool won) {
        LevelManager* level = LevelManager::Instance();
        lastChangeFrame_ = engine::Time::frameCount();
        // Counted before the manager is checked, so an ending without a LevelManager still uses up
        // the budget and only its printed line is skipped.
        ++ended_;
        if (won) ++won_;
        if (print_ && level) {
            std::printf("level=%d result=%s score=%d stages=%d frames=%llu seconds=%.2f\n", level->Level(),
                        won ? "won" : "lost", level->Score(), level->TotalStageCount(),
                        static_cast<unsigned long long>(engine::Time::frameCount() - startFrame_),
                        engine::Time::time() - startTime_);
            std::fflush(stdout);
        }
        if (levels_ > 0 && ended_ >= levels_) engine::Engine::Get().RequestQuit();
    });
}

void LevelReporter::EndFrame() {
    // Without a level budget there is no frame limit; stalled_ keeps the error and quit request
    // from repeating on later frames.
    if (levels_ <= 0 || stalled_) return;
    const std::uint64_t frames = engine::Time::frameCount() - lastChangeFrame_;
    if (frames >= levelFrameLimit_) Stall(frames);
}

void LevelReporter::Stall(std::uint64_t frames) {
    stalled_ = true;
    LevelManager* level = LevelManager::Instance();
    const std::string which = level ? "Level " + std::to_string(level->Level()) : "No level";
    engine::Log::Error(which + " has not ended after " + std::to_string(frames) +
                       " frames; ending the run (a run with --levels allows " +
                       std::to_string(levelFrameLimit_) + " frames a level).");
    engine::Engine::Get().RequestQuit();
}
