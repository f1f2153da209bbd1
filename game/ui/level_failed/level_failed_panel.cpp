#include "game/ui/level_failed/level_failed_panel.h"

#include <string>

#include "adsmanager/ads_manager.h"
#include "adsmanager/ads_manager_extension.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/sound_effects.h"
#include "game/progress/game_manager.h"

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
    if (engine::GameObject* group = _continueGroup.get()) group->SetActive(offerContinue);
    ShowRestartAsMainChoice(!offerContinue);

    // The level flow stored a beaten best before it announced the loss.
    const bool newRecord = level.BestScoreBefore() < level.Score();
    if (engine::GameObject* group = _newRecordGroup.get()) group->SetActive(newRecord);
    if (newRecord) {
        if (engine::ui::Text* record = _newRecordTxt.get())
            record->SetText(std::to_string(GameManager::BestScore()));
        PlaySoundEffect(_recordClip, transform().position(), 0.6f);
    }
    ShowHidable::Show(animate, std::move(completed));
}

void LevelFailedPanel::ShowRestartAsMainChoice(bool main) {
    engine::ui::Button* button = _restartButton.get();
    if (!button) return;
    if (engine::ui::Graphic* face = button->targetGraphic())
        face->SetColor(main ? _buttonColors.primary : _buttonColors.secondary);
    if (engine::ui::Text* label = button->GetComponentInChildren<engine::ui::Text>(true))
        label->SetColor(main ? _buttonColors.primaryLabel : _buttonColors.secondaryLabel);
}

void LevelFailedPanel::OnClickRestart() {
    GameManager::LoadGame(LevelStartData{});
}

void LevelFailedPanel::OnClickContinue() {
    quillo::ads::AdsManager* ads = quillo::ads::AdsManager::Instance();
    if (!ads) return;
    // The level that lost, not whichever is current when the advert reports back.
    const engine::Ref<LevelManager> level(LevelManager::Instance());
    ads->ShowRewarded([level](bool success) {
        if (!success) return;
        if (LevelManager* lost = level.get()) lost->ContinueTheGame();
    });
}
