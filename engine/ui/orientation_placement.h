#pragma once
// A layout rule for widgets that stand elsewhere in landscape: a portrait place and a landscape
// place (anchor and position), the one that fits the canvas's shape applied whenever the shape
// crosses over (a phone rotated, a window resized).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class OrientationPlacement final : public Component {
  public:
    /// Where the widget stands: its anchor (0..1 of the parent) and its anchored position there.
    struct Place {
        Vec2 anchor{0.5f, 0.5f};
        Vec2 position{0.f, 0.f};
    };
    Place portrait;
    Place landscape;
    /// Canvas width over height at and above which the landscape place applies.
    float landscapeAspect = 1.2f;

    /// Whether the landscape place applies now.
    bool landscapeNow() const { return landscape_; }

    /// Places the widget for the current shape at once.
    void Start() override;
    /// Re-places it when the shape crosses over; while the screen keeps its size (Screen::sizeStamp)
    /// nothing is looked at. The canvas's own settings are taken as set when it was built.
    void LateUpdate() override;

  private:
    void Apply(bool wide);

    bool landscape_ = false;
    bool placed_ = false;
    std::uint64_t checkedSize_ = 0;  ///< Screen::sizeStamp when the shape was last looked at.
};

}  // namespace engine::ui
