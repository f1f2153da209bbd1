#pragma once
// The pause overlay. While it is open the player holds the application's pause (game time and
// sound stop); Resume lifts it. The interface opens it for Esc, the HUD's pause button and the
// window going to the background during play; coming back from the background leaves it open, so
// the game goes on only when the player says so.
#include "engine/core/ref.h"
#include "game/shell/show_hidable.h"

namespace engine::ui {
class Button;
}

class PausePanel : public ShowHidable {
  public:
    // Set in scene data.
    engine::Ref<engine::ui::Button> _resumeButton;

    /// Pauses the game and shows the overlay (nothing when it is already open).
    void PauseTheGame();
    /// Bound to the resume button: hides the overlay and lifts the player's pause.
    void OnClickResume();
};
