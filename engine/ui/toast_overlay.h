#pragma once
// Draws the emulated device's toast over every canvas, as the phone draws it over the app: a
// dark rounded plate with white text near the bottom centre (the same look on every theme:
// white on near-black keeps a contrast of about 12:1 over any background).
#include <vector>

#include "engine/render/ui_draw_item.h"

namespace engine::ui {

/// Appends the toast on screen, if any, for a window of `windowW` × `windowH` pixels, drawn after
/// the items whose order is below `order`.
void AppendToastItems(int windowW, int windowH, int order, std::vector<UiDrawItem>& out);

}  // namespace engine::ui
