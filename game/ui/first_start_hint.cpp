/*
 * Decides at each level start whether the hint is visible, then watches the ball each frame until
 * its first turn. That turn sets a stored flag, which keeps the hint hidden in later runs.
 */
#include "game/ui/first_start_hint.h"

#include "engine/core/game_object.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"
#include "game/progress/pref_manager.h"

void FirstStartHint::OnEnable() {
    levelStarted_ = LevelManager::LevelStarted.Subscribe([this] { LevelManagerOnLevelStarted(); });
    // Evaluated once right away, because a level that started before this subscription would not
    // be reported.
    LevelManagerOnLevelStarted();
}

void FirstStartHint::OnDisable() {
    levelStarted_.Reset();
}

void FirstStartHint::LevelManagerOnLevelStarted() {
    engine::GameObject* hint = _hint.get();
    if (!hint) return;
    const LevelManager* level = LevelManager::Instance();
    hint->SetActive(level && level->GameType() == GameType::New &&
                    !PrefManager::GetBool(HINT_DONE_KEY, false));
}

void FirstStartHint::Update() {
    engine::GameObject* hint = _hint.get();
    // While the hint is hidden, turning does not set the flag.
    if (!hint || !hint->activeSelf()) return;
    const LevelManager* level = LevelManager::Instance();
    const Player* ball = level ? level->Player() : nullptr;
    if (!ball || !ball->Turning()) return;
    PrefManager::SetBool(HINT_DONE_KEY, true);
    hint->SetActive(false);
}
