/*
 * Recomputes the whole grid from the current children on each call, anchoring cells to the
 * top-left corner, then optionally resizes the widget to fit its rows.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

void GridLayout::ApplyLayout() {
    RectTransform* own = GetComponent<RectTransform>();
    if (!own) return;
    const std::vector<RectTransform*> cells = LayoutCells(transform());
    const int count = static_cast<int>(cells.size());
    // Capping at the child count centres a short row by its real width: two 200-wide cells with a
    // gap of 20 make a 420 block, so a 1000-wide widget starts it at 290. The inner floor of 1
    // keeps the row division valid for an empty grid.
    const int cols = std::max(1, std::min(columns_, std::max(count, 1)));
    const float blockWidth =
        static_cast<float>(cols) * cellSize_.x + static_cast<float>(cols - 1) * spacing_.x;
    const float width = own->rect().width;
    const float left = centerColumns ? std::max(padding_.x, (width - blockWidth) * 0.5f) : padding_.x;
    for (int i = 0; i < count; ++i) {
        const int col = i % cols;
        const int row = i / cols;
        RectTransform* cell = cells[static_cast<std::size_t>(i)];
        cell->SetAnchors({0.f, 1.f}, {0.f, 1.f});
        cell->SetPivot({0.5f, 0.5f});
        cell->SetSizeDelta(cellSize_);
        cell->SetAnchoredPosition(
            {left + static_cast<float>(col) * (cellSize_.x + spacing_.x) + cellSize_.x * 0.5f,
             -(padding_.y + static_cast<float>(row) * (cellSize_.y + spacing_.y) + cellSize_.y * 0.5f)});
    }
    if (fitHeight) {
        const int rows = (count + cols - 1) / cols;
        const float height = padding_.y * 2.f + static_cast<float>(rows) * cellSize_.y +
                             static_cast<float>(std::max(rows - 1, 0)) * spacing_.y;
        // Height is anchor span plus size delta, so the span is taken off the target: a rect of
        // 1000 with delta -100 spans 1100, and fitting 420 needs a delta of -680.
        const float anchorSpan = own->rect().height - own->sizeDelta().y;
        own->SetSizeDelta({own->sizeDelta().x, height - anchorSpan});
    }
}

}  // namespace engine::ui
