/*
 * Turns the first entry of the theme list into the icon's six colours, and a colour into hex text.
 * The read callback fills an optional captured by reference, so the palette outlives the file
 * reader, and it is handed back only if the read as a whole succeeded.
 */
#include "tools/icons/icon_palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/assets/assets.h"

namespace icons {

std::optional<IconPalette> ReadIconPalette(const engine::Assets& assets) {
    std::optional<IconPalette> palette;
    const bool read = assets.Read("Themes", [&](const engine::AssetReader& file) {
        const std::vector<engine::AssetReader> themes = file.Array("themes");
        if (themes.empty()) file.Fail("themes", "expected at least one theme");
        const engine::AssetReader& first = themes.front();
        const engine::AssetReader background = first.Child("background");
        palette = IconPalette{background.GetColor("top"),   background.GetColor("bottom"),
                              first.GetColor("ballColor"),  first.GetColor("platformColor"),
                              first.GetColor("enemyColor"), first.GetColor("rodColor")};
    });
    if (!read) return std::nullopt;
    return palette;
}

std::string HexColor(const engine::Color& color) {
    const auto byte = [](float channel) {
        return static_cast<int>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
    };
    // Exactly room for '#', six digits and the closing zero. Clamping before rounding holds each
    // channel to two digits: 0.5 gives 128, "80".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(color.r), byte(color.g), byte(color.b));
    return text;
}

}  // namespace icons
