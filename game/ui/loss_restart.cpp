/*
 * Turns a lost level into a delayed restart. The loss event schedules a late call, which checks
 * the level's state again when it fires and only then stores the score and reloads.
 */
#include "game/ui/loss_restart.h"

#include "engine/core/time.h"
#include "game/gameplay/level_manager.h"
#include "game/progress/game_manager.h"
#include "game/timing/late_call.h"

void LossRestart::OnEnable() {
    levelOver_ = LevelManager::LevelOver.Subscribe([this](bool won) { LevelManagerOnLevelOver(won); });
}

void LossRestart::OnDisable() {
    levelOver_.Reset();
}

void LossRestart::LevelManagerOnLevelOver(bool won) {
    if (won) return;
    // The deadline is fixed at the loss: a loss at 10.0 gives 11.5, and the condition holds at the
    // first check past that.
    const double target = engine::Time::time() + kDelaySeconds;
    LateCall::Create(&gameObject())
        .Call([target] { return engine::Time::time() > target; },
              [] {
                  // A continue meanwhile (the level is playing again) cancels the restart.
                  LevelManager* level = LevelManager::Instance();
                  if (!level || level->CurrentState() != LevelManager::State::Over) return;
                  if (GameManager::BestScore() < level->Score()) GameManager::SetBestScore(level->Score());
                  GameManager::LoadGame(LevelStartData{});
              });
}
