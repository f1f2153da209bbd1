/*
 * Cuts one draw item into a three-by-three set whose screen edges and picture edges are computed
 * separately, then paired by row and column. Pieces are copies of the item, so they keep its other
 * settings. The item must not be an element of the output vector, which may reallocate while it is
 * still being read.
 */
#include "engine/ui/nine_slice.h"

#include <algorithm>

#include "engine/render/sprite.h"

namespace engine::ui {

void AppendNineSlice(const UiDrawItem& item, float screenBorder, float spriteBorder,
                     std::vector<UiDrawItem>& out) {
    const Rect& r = item.rect;
    // Without a picture size the divisions below have no meaning, so the item goes through whole.
    if (!item.sprite || item.sprite->width() <= 0 || item.sprite->height() <= 0) {
        out.push_back(item);
        return;
    }
    // A 100x40 rectangle asked for a border of 30 gets 20, half its height; the middle row is then
    // empty and skipped, leaving six pieces.
    const float border = std::clamp(std::min({screenBorder, r.width * 0.5f, r.height * 0.5f}), 0.f, 1e9f);
    const float u = std::clamp(spriteBorder / static_cast<float>(item.sprite->width()), 0.f, 0.5f);
    const float v = std::clamp(spriteBorder / static_cast<float>(item.sprite->height()), 0.f, 0.5f);
    // Columns and rows of the nine pieces, on screen (window pixels, y down) and in the picture
    // (uv, 0 at its top-left corner).
    const float xs[4] = {r.x, r.x + border, r.x + r.width - border, r.x + r.width};
    const float ys[4] = {r.y, r.y + border, r.y + r.height - border, r.y + r.height};
    const float us[4] = {0.f, u, 1.f - u, 1.f};
    const float vs[4] = {0.f, v, 1.f - v, 1.f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float w = xs[col + 1] - xs[col];
            const float h = ys[row + 1] - ys[row];
            if (w <= 0.f || h <= 0.f) continue;
            UiDrawItem piece = item;
            piece.rect = {xs[col], ys[row], w, h};
            piece.uvMin = {us[col], vs[row]};
            piece.uvMax = {us[col + 1], vs[row + 1]};
            out.push_back(std::move(piece));
        }
    }
}

}  // namespace engine::ui
