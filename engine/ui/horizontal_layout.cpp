/*
 * Shares the widget's width equally among its active children, then centres the resulting row,
 * recomputing everything on each call.
 */
#include "engine/ui/horizontal_layout.h"

#include <algorithm>
#include <vector>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

void HorizontalLayout::ApplyLayout() {
    RectTransform* own = GetComponent<RectTransform>();
    if (!own) return;
    const std::vector<RectTransform*> cells = LayoutCells(transform());
    if (cells.empty()) return;
    const float n = static_cast<float>(cells.size());
    const float width = own->rect().width;
    // Four children in 1000 with gaps of 40 get 220 each; a limit of 200 shrinks the row to 920,
    // so it starts at 40. Gaps wider than the widget leave cells of zero width.
    float cell = std::max((width - spacing * (n - 1.f)) / n, 0.f);
    if (maxChildWidth > 0.f) cell = std::min(cell, maxChildWidth);
    const float row = cell * n + spacing * (n - 1.f);
    const float left = (width - row) * 0.5f;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        RectTransform* rt = cells[i];
        // Anchors spanning the full height with a zero height delta make the child as tall as the
        // row.
        rt->SetAnchors({0.f, 0.f}, {0.f, 1.f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta({cell, 0.f});
        rt->SetAnchoredPosition({left + static_cast<float>(i) * (cell + spacing) + cell * 0.5f, 0.f});
    }
}

}  // namespace engine::ui
