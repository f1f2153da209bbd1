/*
 * Runs a countdown on game time and writes the share left into an image's fill; enabling the
 * object again restarts it from full.
 */
#include "game/ui/level_pass/time_out_progress_bar.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"

float TimeOutProgressBar::Normalized() const {
    const engine::ui::Image* image = _progressImage.get();
    return image ? image->fillAmount() : 0.f;
}

void TimeOutProgressBar::SetNormalized(float value) {
    if (engine::ui::Image* image = _progressImage.get()) image->SetFillAmount(value);
}

void TimeOutProgressBar::OnEnable() {
    currentTimeOut_ = _maxTimeOut;
}

void TimeOutProgressBar::Update() {
    currentTimeOut_ = std::max(currentTimeOut_ - engine::Time::deltaTime(), 0.f);
    // With 1.5 s set and 0.6 s gone, 0.9 / 1.5 leaves 0.6 of the image.
    const float left = currentTimeOut_ / _maxTimeOut;
    SetNormalized(left);
    if (left <= 0.f) gameObject().SetActive(false);
}
