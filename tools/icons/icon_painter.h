#pragma once
// Paints the game's icon from distance functions: a ball falling towards the gap of a ring
// platform, a second platform below with one deadly slice, the pole they turn on, on the first
// theme's sky. Every edge is anti-aliased over one pixel, at any size.
#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "tools/icons/icon_palette.h"

namespace icons {

/// How an icon meets the edge of its square.
enum class IconStyle {
    Rounded,    ///< A rounded square on a transparent page: the icon a browser shows as it is.
    FullBleed,  ///< Every pixel painted, the motif as large as Rounded's: for a system that rounds
                ///< the corners itself (Apple's home screen).
    Maskable,   ///< Every pixel painted, the motif inside the central safe circle: for a system
                ///< that cuts the icon to a shape of its own (a circle, a squircle, a teardrop).
};

/// An RGBA image, rows from the top, 8 bits a channel, opacity not premultiplied.
struct IconImage {
    int size = 0;  ///< Width and height in pixels.
    std::vector<std::uint8_t> rgba;

    /// The pixel at column x, row y, channels from 0 to 1.
    engine::Color Pixel(int x, int y) const;
};

class IconPainter {
  public:
    /// Radius of the circle, a fraction of the width around the centre, inside which a maskable
    /// icon keeps its motif: the part of the square that every mask shape leaves.
    static constexpr float kSafeRadius = 0.4f;

    explicit IconPainter(const IconPalette& palette) : palette_(palette) {}

    /// The icon, `size` pixels square (at least 1).
    IconImage Paint(int size, IconStyle style) const;

  private:
    IconPalette palette_;
};

}  // namespace icons
