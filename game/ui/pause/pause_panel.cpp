/*
 * Ties the overlay's visibility to the player's pause reason. PauseTheGame takes the pause and
 * shows the panel; it ends either in OnClickResume or, after a confirmed restart, in OnDestroy.
 * Every button handler first checks Open(), so clicks during the hide animation or a restart are
 * ignored.
 */
#include "game/ui/pause/pause_panel.h"

#include "engine/core/application_pause.h"
#include "engine/core/engine.h"
#include "game/progress/game_manager.h"
#include "game/shell/pop_up_panel.h"
#include "game/shell/shared_ui_manager.h"

bool PausePanel::Open() const {
    return Showing() && CurrentShowState() != ShowState::HideAnimation && !restarting_;
}

void PausePanel::PauseTheGame() {
    if (Showing()) return;
    engine::Engine::Get().pause().SetPaused(engine::PauseReason::Player, true);
    holdsPause_ = true;
    Show(true);
}

void PausePanel::OnClickResume() {
    if (!Open()) return;
    Hide(true);
    engine::Engine::Get().pause().SetPaused(engine::PauseReason::Player, false);
    holdsPause_ = false;
}

void PausePanel::OnClickRestart() {
    if (!Open()) return;
    PopUpPanel& confirm = SharedUIManager::PopUpPanel();
    if (confirm.Showing()) return;
    confirm.ShowAsConfirmation(kRestartTitle, kRestartMessage,
                               [self = engine::Ref<PausePanel>(this)](bool yes) {
                                   // The answer comes later, when the panel may be gone or already
                                   // closing, so both are checked again.
                                   PausePanel* panel = self.get();
                                   if (!yes || !panel || !panel->Open()) return;
                                   // From here Open() is false: resume can no longer lift the
                                   // pause while the level is being replaced.
                                   panel->restarting_ = true;
                                   GameManager::LoadGame(LevelStartData{});
                               });
}

void PausePanel::SetPanelsOver(ShowHidable& skins, ShowHidable& settings) {
    _skinsPanel = engine::Ref<ShowHidable>(&skins);
    _settingsPanel = engine::Ref<ShowHidable>(&settings);
}

void PausePanel::OnClickSkins() {
    if (ShowHidable* skins = _skinsPanel.get(); Open() && skins && !skins->Showing()) skins->Show(true);
}

void PausePanel::OnClickSettings() {
    if (ShowHidable* settings = _settingsPanel.get(); Open() && settings && !settings->Showing())
        settings->Show(true);
}

void PausePanel::OnDestroy() {
    // Releases only a pause this panel took, and only while an engine still exists to release it
    // on.
    if (holdsPause_ && engine::Engine::Current())
        engine::Engine::Get().pause().SetPaused(engine::PauseReason::Player, false);
    holdsPause_ = false;
    ShowHidable::OnDestroy();
}
