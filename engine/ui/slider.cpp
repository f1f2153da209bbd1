/*
 * Keeps a progress value in 0..1 and mirrors it into an optional fill image and an optional fill
 * rectangle; setting the value or attaching either target runs UpdateFill, so a late target shows
 * the current value at once.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Slider::SetValue(float normalized) {
    // Clamping lets a NaN through, and it equals nothing, so it would be stored and raised.
    if (std::isnan(normalized)) {
        Log::Warning("Slider value NaN refused; it stays " + std::to_string(value_) + ".", &gameObject());
        return;
    }
    const float clamped = std::clamp(normalized, 0.f, 1.f);
    // Compared after clamping: at 1, setting 1.5 raises nothing.
    if (clamped == value_) return;
    value_ = clamped;
    UpdateFill();
    onValueChanged.Raise(value_);
}

void Slider::SetFillImage(Image* image) {
    fillImage_ = image;
    if (image && image->fillMethod() == Image::FillMethod::None)
        image->SetFillMethod(Image::FillMethod::Horizontal);
    UpdateFill();
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateFill();
}

void Slider::UpdateFill() {
    if (Image* image = fillImage_.get()) image->SetFillAmount(value_);
    if (RectTransform* rect = fillRect_.get()) {
        // Only the x anchors move: at 0.25 they span the parent's left quarter.
        rect->SetAnchorMin({0.f, rect->anchorMin().y});
        rect->SetAnchorMax({value_, rect->anchorMax().y});
    }
}

}  // namespace engine::ui
