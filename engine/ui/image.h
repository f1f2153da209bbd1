#pragma once
// A picture or a plain coloured rectangle, optionally filled only in part: from the left edge
// (Horizontal) or clockwise from 12 o'clock (Radial360) — progress bars and countdown rings.
// A sliced picture keeps its corners at a fixed size and stretches only its edges and middle
// (nine-slice), so one rounded-corner picture serves panels and buttons of every size.
#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

/// Draws a sprite or a plain rectangle over its RectTransform.
class Image final : public Graphic {
  public:
    /// Which part is shown (see above); None shows it whole.
    enum class FillMethod { None, Horizontal, Radial360 };

    /// The picture; none draws the plain colour.
    std::shared_ptr<Sprite> sprite() const { return sprite_; }
    /// Sets the picture; none draws the plain colour.
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    /// How a partial fill is drawn.
    FillMethod fillMethod() const { return fillMethod_; }
    /// Sets how a partial fill is drawn.
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    /// Draws the sprite nine-sliced: `spritePixels` of each edge are the corners and borders, drawn
    /// `canvasUnits` wide whatever the widget's size (at most half its width or height). A border
    /// of 0 draws it stretched whole again. Ignored while a fill method is set.
    void SetSliced(float spritePixels, float canvasUnits);
    /// Whether it is drawn nine-sliced.
    bool sliced() const { return sliceSpritePixels_ > 0.f && sliceCanvasUnits_ > 0.f; }

    /// Shown share, 0 to 1.
    float fillAmount() const { return fillAmount_; }
    /// Sets the shown share, clamped to 0..1 (a NaN counts as 0).
    void SetFillAmount(float amount);

    /// A quad (or nine, sliced) of the sprite, tinted, filled in part when set.
    void AppendDrawItems(const UiDrawItem& base, float pixelsPerUnit,
                         std::vector<UiDrawItem>& out) const override;

  private:
    void AppendSliced(const UiDrawItem& base, float pixelsPerUnit, std::vector<UiDrawItem>& out) const;

    std::shared_ptr<Sprite> sprite_;
    FillMethod fillMethod_ = FillMethod::None;
    float fillAmount_ = 1.f;
    float sliceSpritePixels_ = 0.f;
    float sliceCanvasUnits_ = 0.f;
};

}  // namespace engine::ui
