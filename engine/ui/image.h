#pragma once
// A picture or a plain coloured rectangle, optionally filled only in part: from the left edge
// (Horizontal) or clockwise from 12 o'clock (Radial360) — progress bars and countdown rings.
#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Image : public Graphic {
  public:
    enum class FillMethod { None, Horizontal, Radial360 };

    std::shared_ptr<Sprite> sprite() const { return sprite_; }
    /// Sets the picture; none draws the plain colour.
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    /// Shown share, 0 to 1.
    float fillAmount() const { return fillAmount_; }
    /// Sets the shown share, clamped to 0..1 (a NaN counts as 0).
    void SetFillAmount(float amount);

    void AppendDrawItems(const UiDrawItem& base, float pixelsPerUnit,
                         std::vector<UiDrawItem>& out) const override;

  private:
    std::shared_ptr<Sprite> sprite_;
    FillMethod fillMethod_ = FillMethod::None;
    float fillAmount_ = 1.f;
};

}  // namespace engine::ui
