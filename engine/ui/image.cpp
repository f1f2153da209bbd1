#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
}

void Image::AppendDrawItems(const UiDrawItem& base, float /*pixelsPerUnit*/,
                            std::vector<UiDrawItem>& out) const {
    if (fillMethod_ != FillMethod::None && fillAmount_ <= 0.f) return;
    UiDrawItem item = base;
    item.sprite = sprite_;
    item.fillMethod = static_cast<int>(fillMethod_ == FillMethod::Horizontal  ? UiFillMethod::Horizontal
                                       : fillMethod_ == FillMethod::Radial360 ? UiFillMethod::Radial360
                                                                              : UiFillMethod::None);
    item.fillAmount = fillAmount_;
    out.push_back(std::move(item));
}

}  // namespace engine::ui
