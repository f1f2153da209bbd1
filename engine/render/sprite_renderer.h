#pragma once
// A flat picture in the world: a quad in the object's local xy plane, centred on the object,
// `size` world units across before the object's scale, tinted by `color`. Drawn after the opaque
// meshes, blended, lower sortingOrder first and, within one order, farther first. A sprite that
// fills the view (a background) is instead stretched across the main camera's whole view at its
// distance in front of the camera, whatever the window's shape.
#include <cstddef>
#include <memory>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

/// Draws its object as a flat picture (see above); listed for drawing while enabled.
class SpriteRenderer : public Component {
  public:
    /// The picture; none draws a plain quad of `color`.
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    /// Sets the picture (shared with whoever else holds it); null draws a plain quad.
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    /// Tint multiplied with the picture, alpha included.
    Color color() const { return color_; }
    /// Sets the tint.
    void SetColor(Color color) { color_ = color; }
    /// Width and height in local units.
    Vec2 size() const { return size_; }
    /// Sets width and height, local units.
    void SetSize(Vec2 size) { size_ = size; }
    /// Covers the whole view at the sprite's distance (size and orientation are then ignored).
    bool fillsView() const { return fillsView_; }
    /// Switches view filling on or off.
    void SetFillsView(bool fill) { fillsView_ = fill; }

    /// Drawing order among sprites: lower first (behind).
    int sortingOrder = 0;

    /// Never in the per-frame lists.
    bool WantsUpdates() const override { return false; }
    /// Lists the sprite for drawing.
    void OnEnable() override;
    /// Unlists the sprite.
    void OnDisable() override;

  private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::White();
    Vec2 size_{1.f, 1.f};
    bool fillsView_ = false;
    std::ptrdiff_t slot_ = -1;
};

}  // namespace engine
