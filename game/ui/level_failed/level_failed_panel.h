#pragma once
// The panel of a lost level: how far the player got, the run's score, a new record when the score
// beat the best stored before the loss (the level flow stores it before announcing the loss),
// restart, and once per level, while a rewarded advert is ready, continue after watching it.
// Opening it runs the interstitial pacing step of the ended level. Its card closes up around what
// it shows: without a new record or a continue, their bands go and the card is shorter. A rewarded
// advert closed before its end says "Watch to the end to continue" and keeps continue (pressable
// again once the next advert is ready); one that could not be shown leaves restart only.
#include <memory>
#include <vector>

#include "engine/core/application_pause.h"
#include "engine/core/color.h"
#include "engine/core/event.h"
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
class RectTransform;
class Slider;
class Text;
}  // namespace engine::ui

class LevelFailedPanel : public ShowHidable {
  public:
    static constexpr const char* kWatchToTheEnd = "Watch to the end to continue";

    /// The restart and continue buttons.
    engine::ui::Button* RestartButton() const { return _restartButton.get(); }
    engine::ui::Button* ContinueButton() const { return _continueButton.get(); }
    /// The colours of the main choice.
    const engine::Color& PrimaryColor() const { return _buttonColors.primary; }
    /// The line under continue that asks for the advert to be watched to its end; may be absent.
    engine::GameObject* WatchNote() const { return _watchNote.get(); }
    /// The card's height as laid out for what it shows, canvas units.
    float CardHeight() const;

    // Set in scene data.
    engine::Ref<engine::ui::Text> _startLvlTxt, _endLvlTxt, _progressTxt, _scoreTxt, _newRecordTxt;
    engine::Ref<engine::ui::Slider> _progressSlider;
    engine::Ref<engine::GameObject> _newRecordGroup, _continueGroup;
    /// Heard when the panel opens on a new record.
    std::shared_ptr<engine::AudioClip> _recordClip;

    /// Fills the labels, runs the pacing step, offers continue or not, tells a new record, lays the
    /// card out, then shows (refused while the panel is showing, after all of that).
    void Show(bool animate, Callback completed = nullptr) override;
    /// Plays the level again from its start with score 0.
    void OnClickRestart();
    /// Shows a rewarded advert; watched to the end, the level flow continues the run (and the panel
    /// hides when it does); closed early, the panel asks for it to be watched to the end; not shown
    /// at all, the panel offers restart only.
    void OnClickContinue();

    /// While an advert closed early waits for the next: continue is pressable once one is ready.
    void Update() override;

    /// The progress label for a share of the level: "{percent}% COMPLETED", truncated.
    static std::string ProgressText(float progress);

  protected:
    void OnDisable() override;

  private:
    friend LevelFailedPanel& in_level_ui::BuildFailedPanel(const UiKit&, engine::GameObject&);
    /// One horizontal band of the card, top to bottom: skipped while its object is off.
    struct Band {
        engine::Ref<engine::ui::RectTransform> rect;
        float height = 0.f;
        float gapBelow = 0.f;
    };
    /// Drawn as the main choice (primary colours) when no continue is offered, else as the second.
    engine::Ref<engine::ui::Button> _restartButton;
    /// The continue button, inside the continue group.
    engine::Ref<engine::ui::Button> _continueButton;
    engine::Ref<engine::GameObject> _watchNote;
    ButtonColors _buttonColors;
    engine::Ref<engine::ui::RectTransform> _card;
    std::vector<Band> _bands;
    float _padTop = 0.f, _padBottom = 0.f;
    /// The continue group's height without and with the watch note.
    float _continueHeight = 0.f, _continueWithNoteHeight = 0.f;

    void ShowRestartAsMainChoice(bool main);
    void OfferContinue(bool offer);
    /// Places the shown bands from the top of the card down and sizes the card to them.
    void LayOutCard();
    void AdsOnRewardedClosed(bool success);

    /// Listens for the advert of a continue press coming up.
    engine::Subscription advertWatch_;
    bool advertCameUp_ = false;
    /// An advert was closed early: continue waits for the next one to be ready.
    bool waitingForAdvert_ = false;
};
