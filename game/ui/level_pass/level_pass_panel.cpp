/*
 * Fills in the labels of a won level, then runs the score label from its old value up to the new
 * one. Show reads both ends of the count from the LevelManager and resets the clock. Update then
 * works from those stored values alone, adding game time and rewriting the label when the whole
 * number changes.
 */
#include "game/ui/level_pass/level_pass_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "adsmanager/ads_manager.h"
#include "adsmanager/ads_manager_extension.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/gameplay/level_manager.h"

std::string LevelPassPanel::ScoreText(int score) {
    return "SCORE " + std::to_string(score);
}

int LevelPassPanel::CountedScore(int from, int to, float seconds) {
    const float t = std::clamp((seconds - kCountDelay) / kCountSeconds, 0.f, 1.f);
    // Eased out: quick at first, settling on the new score.
    const float eased = 1.f - (1.f - t) * (1.f - t);
    // From 100 to 150 at 0.65 s, t is 0.5 and eased 0.75, so 137.5 shows as 137. At the end `to`
    // itself is returned, which lets Update stop.
    const double value = from + (static_cast<double>(to) - from) * eased;
    return t >= 1.f ? to : static_cast<int>(std::floor(value));
}

void LevelPassPanel::Show(bool animate, Callback completed) {
    if (quillo::ads::AdsManager* ads = quillo::ads::AdsManager::Instance())
        quillo::ads::AdsManagerExtension::ShowOrPassInterstitialIfCan(*ads);
    const LevelManager& level = *LevelManager::Instance();
    if (engine::ui::Text* text = _text.get())
        text->SetText("Level " + std::to_string(level.Level()) + " Passed");
    // A start above the score would give negative points; taking the smaller shows "+0" and no
    // count.
    countFrom_ = std::min(level.StartScore(), level.Score());
    countTo_ = level.Score();
    countTime_ = 0.f;
    shown_ = countFrom_;
    if (engine::ui::Text* points = _pointsTxt.get())
        points->SetText("+" + std::to_string(countTo_ - countFrom_));
    if (engine::ui::Text* score = _scoreTxt.get()) score->SetText(ScoreText(countFrom_));
    ShowHidable::Show(animate, std::move(completed));
}

void LevelPassPanel::Update() {
    if (shown_ == countTo_) return;
    countTime_ += engine::Time::deltaTime();
    const int value = CountedScore(countFrom_, countTo_, countTime_);
    if (value == shown_) return;
    shown_ = value;
    if (engine::ui::Text* score = _scoreTxt.get()) score->SetText(ScoreText(value));
}
