#include "tools/icons/icon_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/color.h"

namespace {

using icons::IconImage;
using icons::IconPainter;
using icons::IconStyle;

// Colours far apart, so a pixel tells which part of the palette it was painted from.
const icons::IconPalette kPalette{
    {0.9f, 0.9f, 0.9f}, {0.5f, 0.5f, 0.5f}, {0.f, 1.f, 0.f},
    {0.f, 0.f, 1.f},    {1.f, 0.f, 0.f},    {1.f, 0.f, 1.f},
};

float Largest(const engine::Color& a, const engine::Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

/// The theme's sky at the centre of row y, as the painter's own blend gives it (to a rounding).
engine::Color Sky(int y, int size) {
    const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
    return engine::Color::Lerp(kPalette.backgroundTop, kPalette.backgroundBottom, t);
}

TEST(IconPainter, MaskableIconsKeepTheMotifInsideTheSafeCircleOverAFullBleedSky) {
    for (const int size : {48, 192, 512}) {
        const IconImage icon = IconPainter(kPalette).Paint(size, IconStyle::Maskable);
        ASSERT_EQ(icon.size, size);
        ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size * size * 4));
        const float centre = 0.5f * static_cast<float>(size);
        const float safe = IconPainter::kSafeRadius * static_cast<float>(size);
        float reach = 0.f;  // the farthest pixel that is not plain sky
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const engine::Color pixel = icon.Pixel(x, y);
                ASSERT_EQ(pixel.a, 1.f) << "a maskable icon is opaque to its corners: " << x << "," << y;
                if (Largest(pixel, Sky(y, size)) > 1.5f / 255.f) {
                    reach = std::max(reach, std::hypot(static_cast<float>(x) + 0.5f - centre,
                                                       static_cast<float>(y) + 0.5f - centre));
                }
            }
        }
        EXPECT_LE(reach, safe + 0.5f) << size << " px: the motif reaches past the safe circle";
        EXPECT_GE(reach, 0.85f * safe) << size << " px: the motif could fill more of the safe circle";
    }
}

TEST(IconPainter, RoundedIconsHaveTransparentSmoothCornersAndFullBleedOnesNone) {
    const int size = 192;
    const IconImage rounded = IconPainter(kPalette).Paint(size, IconStyle::Rounded);
    const IconImage full = IconPainter(kPalette).Paint(size, IconStyle::FullBleed);
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
        EXPECT_EQ(rounded.Pixel(x, y).a, 0.f) << x << "," << y;
        EXPECT_EQ(full.Pixel(x, y).a, 1.f) << x << "," << y;
    }
    // The middle of each side is the square's own edge: opaque sky there.
    for (const auto& [x, y] :
         {std::pair{size / 2, 0}, {0, size / 2}, {size - 1, size / 2}, {size / 2, size - 1}}) {
        EXPECT_EQ(rounded.Pixel(x, y).a, 1.f) << x << "," << y;
        EXPECT_LE(Largest(rounded.Pixel(x, y), Sky(y, size)), 1.5f / 255.f) << x << "," << y;
    }
    // Along the diagonal into a corner, the opacity falls from 1 to 0 over about a pixel and a half,
    // never rising again: an anti-aliased edge, not a staircase and not a blur.
    int partial = 0;
    float last = 1.f;
    for (int i = size / 2; i >= 0; --i) {
        const float a = rounded.Pixel(i, i).a;
        EXPECT_LE(a, last) << i;
        last = a;
        partial += a > 0.f && a < 1.f;
    }
    EXPECT_GE(partial, 1);
    EXPECT_LE(partial, 3);
}

/// The palette entry whose colour lies nearest to the pixel at the fraction (fx, fy) of the icon.
std::string NearestPart(const IconImage& icon, float fx, float fy) {
    const engine::Color p = icon.Pixel(static_cast<int>(fx * static_cast<float>(icon.size)),
                                       static_cast<int>(fy * static_cast<float>(icon.size)));
    const std::pair<const char*, engine::Color> parts[] = {
        {"sky", Sky(static_cast<int>(fy * static_cast<float>(icon.size)), icon.size)},
        {"ball", kPalette.ball},
        {"platform", kPalette.platform},
        {"enemy", kPalette.enemy},
        {"rod", kPalette.rod}};
    std::string best;
    float nearest = 1e9f;
    for (const auto& [name, colour] : parts) {
        // Compared by hue and share, not lightness: the parts are shaded.
        const float sum = std::max(p.r + p.g + p.b, 1e-3f),
                    total = std::max(colour.r + colour.g + colour.b, 1e-3f);
        const float d = std::abs(p.r / sum - colour.r / total) + std::abs(p.g / sum - colour.g / total) +
                        std::abs(p.b / sum - colour.b / total);
        if (d < nearest) nearest = d, best = name;
    }
    return best;
}

TEST(IconPainter, PaintsEachPartInItsOwnThemeColour) {
    // Where the parts lie in a rounded icon, as fractions of its width: the ball above the gap, the
    // pole below the ball, the upper ring's top to either side of the gap, the deadly slice on the
    // lower ring's near left, the sky in the corners and beside the ball.
    struct Spot {
        float x, y;
        const char* part;
    };
    const Spot spots[] = {
        {0.5f, 0.25f, "ball"},     {0.5f, 0.45f, "rod"},    {0.3f, 0.45f, "platform"},
        {0.7f, 0.45f, "platform"}, {0.25f, 0.75f, "enemy"}, {0.72f, 0.75f, "platform"},
        {0.15f, 0.25f, "sky"},     {0.85f, 0.25f, "sky"},
    };
    const IconImage icon = IconPainter(kPalette).Paint(256, IconStyle::Rounded);
    for (const Spot& spot : spots)
        EXPECT_EQ(NearestPart(icon, spot.x, spot.y), spot.part) << spot.x << "," << spot.y;
}

}  // namespace
