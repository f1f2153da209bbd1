#pragma once
// RGBA colour with float channels from 0 to 1.

namespace engine {

/// A colour as four floats; colours are compared channel by channel, exactly.
struct Color {
    /// Red, green, blue and opacity, each from 0 to 1 (not clamped).
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;

    constexpr Color() = default;
    /// Opaque unless `a_` says otherwise.
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    /// Opaque white (1, 1, 1, 1).
    static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
    /// Opaque black (0, 0, 0, 1).
    static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
    /// Opaque pure red (1, 0, 0, 1).
    static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
    /// Fully transparent black (0, 0, 0, 0).
    static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }

    /// Per-channel linear blend, alpha included; t is not clamped.
    static constexpr Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }

    constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
