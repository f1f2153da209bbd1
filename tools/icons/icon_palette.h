#pragma once
// The colours of the game's icon: those of the first colour theme (Themes.json), the one a new
// player sees first, so the icon on a home screen looks like the game it opens.
#include <optional>
#include <string>

#include "engine/core/color.h"

namespace engine {
class Assets;
}

namespace icons {

struct IconPalette {
    engine::Color backgroundTop;     ///< The theme's sky at the top of the screen.
    engine::Color backgroundBottom;  ///< ... and at the bottom.
    engine::Color ball;
    engine::Color platform;
    engine::Color enemy;  ///< The slices that end a fall.
    engine::Color rod;    ///< The pole the platforms turn on.
};

/// The first theme of the asset "Themes"; nullopt (the reason logged, naming the file and the
/// field) when the file is missing, malformed or has no theme.
std::optional<IconPalette> ReadIconPalette(const engine::Assets& assets);

/// "#rrggbb" of a colour's channels (opacity left out), each rounded to 0..255.
std::string HexColor(const engine::Color& color);

}  // namespace icons
