#pragma once
// The pause overlay. While it is open the player holds the application's pause (game time and
// sound stop); Resume lifts it. The interface opens it for Esc, the HUD's pause button and the
// window going to the background during play; coming back from the background leaves it open, so
// the game goes on only when the player says so.
#include "engine/core/ref.h"
#include "game/shell/show_hidable.h"
#include "game/ui/pause/pause_panel_builder.h"

namespace engine::ui {
class Button;
}

class PausePanel : public ShowHidable {
  public:
    /// The resume button: the overlay's main choice.
    engine::ui::Button* ResumeButton() const { return _resumeButton.get(); }

    /// Pauses the game and shows the overlay (nothing when it is already open).
    void PauseTheGame();
    /// Bound to the resume button: hides the overlay and lifts the player's pause.
    void OnClickResume();

  private:
    friend PausePanel& in_level_ui::BuildPausePanel(const UiKit&, engine::GameObject&);
    engine::Ref<engine::ui::Button> _resumeButton;
};
