/*
 * Fills the loss card from the level manager, then runs the rewarded advert that can continue the
 * run. Show and AdsOnRewardedClosed both follow one order: switch groups on or off first, call
 * LayOutCard after, because the layout reads which objects are active. A continue press subscribes
 * to pause changes, and the advert's callback uses what was heard to choose between waiting for
 * another advert and withdrawing continue.
 */
#include "game/ui/level_failed/level_failed_panel.h"

#include <string>

#include "adsmanager/ads_manager.h"
#include "adsmanager/ads_manager_extension.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/sound_effects.h"
#include "game/progress/game_manager.h"

// The cast drops the fraction: 0.996 gives "99% COMPLETED", so a nearly finished level does not
// read as 100%.
std::string LevelFailedPanel::ProgressText(float progress) {
    return std::to_string(static_cast<int>(progress * 100.f)) + "% COMPLETED";
}

void LevelFailedPanel::Show(bool animate, Callback completed) {
    LevelManager& level = *LevelManager::Instance();
    if (engine::ui::Text* start = _startLvlTxt.get()) start->SetText(std::to_string(level.Level()));
    if (engine::ui::Text* end = _endLvlTxt.get()) end->SetText(std::to_string(level.Level() + 1));
    if (engine::ui::Slider* slider = _progressSlider.get()) slider->SetValue(level.Progress());
    if (engine::ui::Text* progress = _progressTxt.get()) progress->SetText(ProgressText(level.Progress()));
    if (engine::ui::Text* score = _scoreTxt.get()) score->SetText(std::to_string(level.Score()));

    quillo::ads::AdsManager* ads = quillo::ads::AdsManager::Instance();
    if (ads) quillo::ads::AdsManagerExtension::ShowOrPassInterstitialIfCan(*ads);
    // Availability is asked only for the first loss of the level.
    const bool offerContinue = level.PlayCount() <= 1 && ads && ads->IsRewardedAvailable();
    // Clears what an earlier showing may have left: the wait, the note and a disabled button. The
    // note must be off before LayOutCard, which would otherwise reserve its line.
    waitingForAdvert_ = false;
    if (engine::GameObject* note = _watchNote.get()) note->SetActive(false);
    if (engine::ui::Button* onward = _continueButton.get()) onward->interactable = true;
    OfferContinue(offerContinue);

    // The level flow stored a beaten best before it announced the loss.
    const bool newRecord = level.BestScoreBefore() < level.Score();
    // The comparison is strict, so equalling the old best is no record.
    if (engine::GameObject* group = _newRecordGroup.get()) group->SetActive(newRecord);
    if (newRecord) {
        if (engine::ui::Text* record = _newRecordTxt.get())
            record->SetText(std::to_string(GameManager::BestScore()));
        PlaySoundEffect(_recordClip, transform().position(), 0.6f);
    }
    LayOutCard();
    ShowHidable::Show(animate, std::move(completed));
}

// Restart takes the primary colours exactly when continue is withdrawn, so the card keeps one main
// choice.
void LevelFailedPanel::OfferContinue(bool offer) {
    if (engine::GameObject* group = _continueGroup.get()) group->SetActive(offer);
    ShowRestartAsMainChoice(!offer);
}

void LevelFailedPanel::ShowRestartAsMainChoice(bool main) {
    engine::ui::Button* button = _restartButton.get();
    if (!button) return;
    if (engine::ui::Graphic* face = button->targetGraphic())
        face->SetColor(main ? _buttonColors.primary : _buttonColors.secondary);
    if (engine::ui::Text* label = button->GetComponentInChildren<engine::ui::Text>(true))
        label->SetColor(main ? _buttonColors.primaryLabel : _buttonColors.secondaryLabel);
}

float LevelFailedPanel::CardHeight() const {
    const engine::ui::RectTransform* card = _card.get();
    return card ? card->sizeDelta().y : 0.f;
}

void LevelFailedPanel::LayOutCard() {
    engine::ui::RectTransform* card = _card.get();
    if (!card) return;
    if (engine::GameObject* group = _continueGroup.get()) {
        // The continue band grows by the watch note's line while the note is up.
        const engine::GameObject* note = _watchNote.get();
        const float height = note && note->activeSelf() ? _continueWithNoteHeight : _continueHeight;
        // The continue band is found by its object, not by its index, so bands can be reordered in
        // the builder.
        for (Band& band : _bands) {
            if (band.rect && &band.rect->gameObject() == group) band.height = height;
        }
    }
    // With the builder's sizes and neither record nor continue, 120 of padding plus 124, 144, 56
    // and 170 make 614, plus the restart button's height.
    float total = _padTop + _padBottom;
    const Band* last = nullptr;
    for (const Band& band : _bands) {
        if (!band.rect || !band.rect->gameObject().activeSelf()) continue;
        total += band.height + band.gapBelow;
        last = &band;
    }
    // The gap separates bands, so the last shown one does not add its own above the bottom
    // padding.
    if (last) total -= last->gapBelow;
    card->SetSizeDelta({card->sizeDelta().x, total});
    // Heights are measured from the card's centre, upwards positive. With a top padding of 50 and
    // a first band of 100, that band's centre lands 100 below the card's top edge.
    float top = total * 0.5f - _padTop;
    for (const Band& band : _bands) {
        if (!band.rect || !band.rect->gameObject().activeSelf()) continue;
        const engine::Vec2 at = band.rect->anchoredPosition();
        // A band's own content sits at its top: its rectangle's centre goes down with its height.
        band.rect->SetAnchoredPosition({at.x, top - band.height * 0.5f});
        top -= band.height + band.gapBelow;
    }
}

void LevelFailedPanel::OnClickRestart() {
    GameManager::LoadGame(LevelStartData{});
}

void LevelFailedPanel::OnClickContinue() {
    quillo::ads::AdsManager* ads = quillo::ads::AdsManager::Instance();
    if (!ads) return;
    // Whether the advert came up tells an early close from an advert that could not be shown.
    advertCameUp_ = false;
    // The handler captures this panel, so the subscription is dropped when the advert reports back
    // and also in OnDisable.
    advertWatch_ = engine::Engine::Get().pause().reasonChanged.Subscribe(
        [this](engine::PauseReason reason, bool paused) {
            if (reason == engine::PauseReason::Advert && paused) advertCameUp_ = true;
        });
    // The level that lost, not whichever is current when the advert reports back.
    const engine::Ref<LevelManager> level(LevelManager::Instance());
    const engine::Ref<LevelFailedPanel> self(this);
    // The panel or level may be gone by the time this runs, so each is fetched through its ref and
    // checked.
    ads->ShowRewarded([level, self](bool success) {
        if (success) {
            if (LevelManager* lost = level.get()) lost->ContinueTheGame();
        }
        if (LevelFailedPanel* panel = self.get()) panel->AdsOnRewardedClosed(success);
    });
}

void LevelFailedPanel::AdsOnRewardedClosed(bool success) {
    advertWatch_.Reset();
    // A success needs nothing more here, as the callback has already continued the level. A panel
    // that is hidden or on its way out is left unchanged.
    if (success || !Showing() || CurrentShowState() == ShowState::HideAnimation) return;
    if (advertCameUp_) {
        // Closed before its end: continue stays, for the next advert.
        if (engine::GameObject* note = _watchNote.get()) note->SetActive(true);
        waitingForAdvert_ = true;
        // Sets the button's state at once instead of leaving it pressable until the next frame.
        Update();
    } else {
        OfferContinue(false);
    }
    // Either branch changed the card's height: the note adds a line, or the continue band goes.
    LayOutCard();
}

// Polls only during the wait after an early close; without an ads manager the button stays
// unpressable.
void LevelFailedPanel::Update() {
    if (!waitingForAdvert_) return;
    engine::ui::Button* onward = _continueButton.get();
    quillo::ads::AdsManager* ads = quillo::ads::AdsManager::Instance();
    if (onward) onward->interactable = ads && ads->IsRewardedAvailable();
}

void LevelFailedPanel::OnDisable() {
    advertWatch_.Reset();
    waitingForAdvert_ = false;
    ShowHidable::OnDisable();
}
