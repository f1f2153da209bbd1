#pragma once
// What the interface layer hands the renderer each frame: flat, sorted-by-`order` draw items in
// window pixels (origin top-left, y down). The renderer draws them after the 3D scene, alpha
// blended, in ascending `order` (ties keep list order). The interface library builds the list;
// the renderer knows nothing of widgets.
#include <memory>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

class Sprite;

/// Axis-aligned rectangle: `x`, `y` of its minimum corner, `width`, `height`.
struct Rect {
    /// Window pixels unless said otherwise.
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    /// The empty rectangle at the origin.
    constexpr Rect() = default;
    /// The rectangle at (`x_`, `y_`) of size `w_` × `h_`.
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    /// Left edge.
    constexpr float xMin() const { return x; }
    /// Top edge (y down).
    constexpr float yMin() const { return y; }
    /// Right edge.
    constexpr float xMax() const { return x + width; }
    /// Bottom edge (y down).
    constexpr float yMax() const { return y + height; }
    /// Minimum corner.
    constexpr Vec2 min() const { return {x, y}; }
    /// Maximum corner.
    constexpr Vec2 max() const { return {x + width, y + height}; }
    /// Middle point.
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Width and height.
    constexpr Vec2 size() const { return {width, height}; }
    /// Whether `p` lies inside, edges included.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// Where text sits inside its rectangle (the usual nine anchors, row by row from the top).
enum class TextAlignment : int {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// How much of a quad is shown: none (all of it), a horizontal fill from the left edge, or a
/// radial fill clockwise from 12 o'clock.
enum class UiFillMethod : int { None = 0, Horizontal = 1, Radial360 = 2 };

/// One interface quad or text.
struct UiDrawItem {
    /// A textured quad or a text.
    enum Kind { Quad, Text };

    Rect rect;                       ///< Window pixels, y down.
    Color color = Color::White();    ///< Tint (multiplied with the sprite or the glyphs); alpha included.
    std::shared_ptr<Sprite> sprite;  ///< Quad picture; none draws plain `color`.
    Kind kind = Quad;                ///< Which of the two this item is.
    /// UTF-8, `\n` breaks lines; long lines wrap at the rect width. Points into its owner's
    /// string (the Text widget's), which stays as it is while the frame is built.
    std::string_view text;
    int fontSizePx = 32;                                            ///< Glyph height in window pixels.
    bool bold = false;                                              ///< The bold face (titles, numbers).
    int alignment = static_cast<int>(TextAlignment::MiddleCenter);  ///< A TextAlignment.
    float fillAmount = 1.f;                                 ///< 0..1, used when `fillMethod` is not None.
    int fillMethod = static_cast<int>(UiFillMethod::None);  ///< A UiFillMethod.
    Vec2 uvMin{0.f, 0.f};                                   ///< Sprite region (0,0 = top-left of the image).
    /// Sprite region's other corner.
    Vec2 uvMax{1.f, 1.f};
    int order = 0;  ///< Drawing order; larger is drawn later (on top).
};

}  // namespace engine
