#pragma once
// The panel of a lost level: how far the player got, the run's score, a new record when the score
// beats the stored best (which is stored as the panel opens), restart, and once per level, while a
// rewarded advert is ready, continue after watching it. Opening it runs the interstitial pacing
// step of the ended level.
#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "game/shell/show_hidable.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Slider;
class Text;
}  // namespace engine::ui

class LevelFailedPanel : public ShowHidable {
  public:
    // Set in scene data.
    engine::Ref<engine::ui::Text> _startLvlTxt, _endLvlTxt, _progressTxt, _scoreTxt, _newRecordTxt;
    engine::Ref<engine::ui::Slider> _progressSlider;
    engine::Ref<engine::GameObject> _newRecordGroup, _continueGroup;
    /// Drawn as the main choice (primary colours) when no continue is offered, else as the second.
    engine::Ref<engine::ui::Button> _restartButton;
    /// The continue button, inside the continue group.
    engine::Ref<engine::ui::Button> _continueButton;
    engine::Color _primaryColor{0.18f, 0.36f, 0.92f, 1.f};
    engine::Color _primaryLabelColor = engine::Color::White();
    engine::Color _secondaryColor{0.91f, 0.92f, 0.95f, 1.f};
    engine::Color _secondaryLabelColor{0.11f, 0.12f, 0.16f, 1.f};

    /// Fills the labels, runs the pacing step, offers continue or not, stores a beaten best
    /// score, then shows (refused while the panel is showing, after all of that).
    void Show(bool animate, Callback completed = nullptr) override;
    /// Plays the level again from its start with score 0.
    void OnClickRestart();
    /// Shows a rewarded advert; watched to the end, the level flow continues the run (and the panel
    /// hides when it does); otherwise the panel stays open.
    void OnClickContinue();

    /// The progress label for a share of the level: "{percent}% COMPLETED", truncated.
    static std::string ProgressText(float progress);

  private:
    void ShowRestartAsMainChoice(bool main);
};
