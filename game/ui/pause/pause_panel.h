#pragma once
// The pause overlay. While it is open the player holds the application's pause (game time and
// sound stop); Resume lifts it. Restart (after a confirmation) plays the level again from its
// start with score 0; Balls and Settings open those panels over the overlay, which stays open
// underneath, so a newly unlocked ball can be equipped or the switches reached without losing the
// run. The interface opens it for Esc, the HUD's pause button and the window going to the
// background during play; coming back from the background leaves it open, so the game goes on
// only when the player says so.
#include "engine/core/ref.h"
#include "game/shell/show_hidable.h"
#include "game/ui/pause/pause_panel_builder.h"

namespace engine::ui {
class Button;
}

class PausePanel : public ShowHidable {
  public:
    static constexpr const char* kRestartTitle = "Restart level?";
    static constexpr const char* kRestartMessage = "You start this level again with a score of 0.";

    /// The resume button: the overlay's main choice.
    engine::ui::Button* ResumeButton() const { return _resumeButton.get(); }
    /// The restart, balls and settings buttons.
    engine::ui::Button* RestartButton() const { return _restartButton.get(); }
    engine::ui::Button* SkinsButton() const { return _skinsButton.get(); }
    engine::ui::Button* SettingsButton() const { return _settingsButton.get(); }

    /// Pauses the game and shows the overlay (nothing when it is already open).
    void PauseTheGame();
    /// Bound to the resume button: hides the overlay and lifts the player's pause.
    void OnClickResume();
    /// Bound to the restart button: asks first, then reloads the level with score 0 behind the
    /// fade; the pause holds until the level has gone.
    void OnClickRestart();
    /// The skin selection and settings panels the balls and settings buttons open (drawn above
    /// the overlay).
    void SetPanelsOver(ShowHidable& skins, ShowHidable& settings);
    /// Bound to the balls and settings buttons: opens that panel over the overlay.
    void OnClickSkins();
    void OnClickSettings();

  protected:
    /// A level that goes while paused (a restart) leaves no pause behind.
    void OnDestroy() override;

  private:
    friend PausePanel& in_level_ui::BuildPausePanel(const UiKit&, engine::GameObject&);
    /// Whether the overlay is up and not on its way out (its buttons answer only then).
    bool Open() const;
    engine::Ref<engine::ui::Button> _resumeButton, _restartButton, _skinsButton, _settingsButton;
    engine::Ref<ShowHidable> _skinsPanel, _settingsPanel;
    /// The overlay holds the player's pause.
    bool holdsPause_ = false;
    /// A restart was confirmed; the level is being replaced.
    bool restarting_ = false;
};
