#pragma once
// Nine-slice drawing: a picture whose corners keep their size while its edges and middle
// stretch, so one rounded-corner picture serves rectangles of every size.
#include <vector>

#include "engine/render/ui_draw_item.h"

namespace engine::ui {

/// Appends `item` (its sprite set, its rect in window pixels) as nine pieces: `spriteBorder`
/// pixels of each edge of the picture are drawn `screenBorder` window pixels wide (at most half the
/// rectangle's width or height).
void AppendNineSlice(const UiDrawItem& item, float screenBorder, float spriteBorder,
                     std::vector<UiDrawItem>& out);

}  // namespace engine::ui
