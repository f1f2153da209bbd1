/*
 * Turns an image's settings into draw items by one of two routes: a single quad carrying the
 * sprite and fill, or nine pieces when a border is set and no fill method is. Colour, rectangle
 * and order come from the caller's base item.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/nine_slice.h"

namespace engine::ui {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
}

void Image::SetSliced(float spritePixels, float canvasUnits) {
    // One non-finite argument zeroes both borders, which makes sliced() false and returns the
    // image to a single quad.
    const bool valid = std::isfinite(spritePixels) && std::isfinite(canvasUnits);
    sliceSpritePixels_ = valid ? std::max(spritePixels, 0.f) : 0.f;
    sliceCanvasUnits_ = valid ? std::max(canvasUnits, 0.f) : 0.f;
}

void Image::AppendDrawItems(const UiDrawItem& base, float pixelsPerUnit, std::vector<UiDrawItem>& out) const {
    // An empty fill adds no item at all; without a fill method the amount does not hide the image.
    if (fillMethod_ != FillMethod::None && fillAmount_ <= 0.f) return;
    if (sprite_ && sliced() && fillMethod_ == FillMethod::None && sprite_->width() > 0 &&
        sprite_->height() > 0) {
        AppendSliced(base, pixelsPerUnit, out);
        return;
    }
    UiDrawItem item = base;
    item.sprite = sprite_;
    item.fillMethod = static_cast<int>(fillMethod_ == FillMethod::Horizontal  ? UiFillMethod::Horizontal
                                       : fillMethod_ == FillMethod::Radial360 ? UiFillMethod::Radial360
                                                                              : UiFillMethod::None);
    item.fillAmount = fillAmount_;
    out.push_back(std::move(item));
}

void Image::AppendSliced(const UiDrawItem& base, float pixelsPerUnit, std::vector<UiDrawItem>& out) const {
    UiDrawItem item = base;
    item.sprite = sprite_;
    // The border is converted to window pixels here: 30 canvas units at 0.5 pixels per unit become
    // 15.
    AppendNineSlice(item, sliceCanvasUnits_ * pixelsPerUnit, sliceSpritePixels_, out);
}

}  // namespace engine::ui
