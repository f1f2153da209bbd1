#pragma once
// Relative luminance and contrast ratio as the web's accessibility guidelines (WCAG 2) define
// them: what the tests hold text and shapes to (4.5 for text, 3 for shapes).
#include <algorithm>
#include <cmath>

#include "engine/core/color.h"

namespace testing_support {

/// One sRGB channel (0 to 1) as linear light.
inline double LinearChannel(float v) {
    const double x = v;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

/// Relative luminance of an sRGB colour, 0 (black) to 1 (white); alpha is not looked at.
inline double Luminance(const engine::Color& c) {
    return 0.2126 * LinearChannel(c.r) + 0.7152 * LinearChannel(c.g) + 0.0722 * LinearChannel(c.b);
}

/// Contrast ratio of two colours, 1 (the same lightness) to 21 (black on white), either order.
inline double ContrastRatio(const engine::Color& a, const engine::Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// `top` drawn with its alpha over the opaque `under`.
inline engine::Color Over(const engine::Color& top, const engine::Color& under) {
    const float a = top.a;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1.f};
}

}  // namespace testing_support
