#include "game/ui/pause/pause_panel.h"

#include "engine/core/application_pause.h"
#include "engine/core/engine.h"

void PausePanel::PauseTheGame() {
    if (Showing()) return;
    engine::Engine::Get().pause().SetPaused(engine::PauseReason::Player, true);
    Show(true);
}

void PausePanel::OnClickResume() {
    if (!Showing() || CurrentShowState() == ShowState::HideAnimation) return;
    Hide(true);
    engine::Engine::Get().pause().SetPaused(engine::PauseReason::Player, false);
}
