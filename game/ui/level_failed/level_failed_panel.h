#pragma once
// The panel of a lost level: how far the player got, the run's score, a new record when the score
// beat the best stored before the loss (the level flow stores it before announcing the loss),
// restart, and once per level, while a rewarded advert is ready, continue after watching it.
// Opening it runs the interstitial pacing step of the ended level.
#include <memory>

#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "game/shell/button_colors.h"
#include "game/shell/show_hidable.h"
#include "game/ui/level_failed/level_failed_panel_builder.h"

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine
namespace engine::ui {
class Button;
class Slider;
class Text;
}  // namespace engine::ui

class LevelFailedPanel : public ShowHidable {
  public:
    /// The restart and continue buttons.
    engine::ui::Button* RestartButton() const { return _restartButton.get(); }
    engine::ui::Button* ContinueButton() const { return _continueButton.get(); }
    /// The colours of the main choice.
    const engine::Color& PrimaryColor() const { return _buttonColors.primary; }

    // Set in scene data.
    engine::Ref<engine::ui::Text> _startLvlTxt, _endLvlTxt, _progressTxt, _scoreTxt, _newRecordTxt;
    engine::Ref<engine::ui::Slider> _progressSlider;
    engine::Ref<engine::GameObject> _newRecordGroup, _continueGroup;
    /// Heard when the panel opens on a new record.
    std::shared_ptr<engine::AudioClip> _recordClip;

    /// Fills the labels, runs the pacing step, offers continue or not, tells a new record, then
    /// shows (refused while the panel is showing, after all of that).
    void Show(bool animate, Callback completed = nullptr) override;
    /// Plays the level again from its start with score 0.
    void OnClickRestart();
    /// Shows a rewarded advert; watched to the end, the level flow continues the run (and the panel
    /// hides when it does); otherwise the panel stays open.
    void OnClickContinue();

    /// The progress label for a share of the level: "{percent}% COMPLETED", truncated.
    static std::string ProgressText(float progress);

  private:
    friend LevelFailedPanel& in_level_ui::BuildFailedPanel(const UiKit&, engine::GameObject&);
    /// Drawn as the main choice (primary colours) when no continue is offered, else as the second.
    engine::Ref<engine::ui::Button> _restartButton;
    /// The continue button, inside the continue group.
    engine::Ref<engine::ui::Button> _continueButton;
    ButtonColors _buttonColors;

    void ShowRestartAsMainChoice(bool main);
};
