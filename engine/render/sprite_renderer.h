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

class SpriteRenderer : public Component {
  public:
    /// The picture; none draws a plain quad of `color`.
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    /// Width and height in local units.
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size) { size_ = size; }
    /// Covers the whole view at the sprite's distance (size and orientation are then ignored).
    bool fillsView() const { return fillsView_; }
    void SetFillsView(bool fill) { fillsView_ = fill; }

    int sortingOrder = 0;

    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::White();
    Vec2 size_{1.f, 1.f};
    bool fillsView_ = false;
    std::ptrdiff_t slot_ = -1;
};

}  // namespace engine
