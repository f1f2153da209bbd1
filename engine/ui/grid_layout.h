#pragma once
// Places the active child widgets in rows of `columns` cells, left to right and top to bottom,
// from the top-left corner of this widget's rectangle (the grid block centred horizontally when
// `centerColumns`). Applied every LateUpdate and on ApplyLayout().
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

/// Put on the widget whose children form the grid.
class GridLayout : public Component {
  public:
    /// Centre the columns in the available width instead of starting at the left padding.
    bool centerColumns = true;
    /// Grow this widget's height (size delta y) to fit every row.
    bool fitHeight = false;

    /// Size of every cell, canvas units (200 × 200 unless set).
    Vec2 cellSize() const { return cellSize_; }
    /// Sets the size of every cell, canvas units.
    void SetCellSize(Vec2 size) { cellSize_ = size; }
    /// Gap between cells (x between columns, y between rows), canvas units.
    Vec2 spacing() const { return spacing_; }
    /// Sets the gap between cells, canvas units.
    void SetSpacing(Vec2 spacing) { spacing_ = spacing; }
    /// Cells per row (3 unless set).
    int columns() const { return columns_; }
    /// Cells per row, at least 1.
    void SetColumns(int columns) { columns_ = columns < 1 ? 1 : columns; }
    /// Left and top padding, canvas units.
    Vec2 padding() const { return padding_; }
    /// Sets the left (x) and top (y) padding, canvas units.
    void SetPadding(Vec2 leftTop) { padding_ = leftTop; }

    /// Places the children now.
    void ApplyLayout();
    /// Places the children every frame.
    void LateUpdate() override { ApplyLayout(); }

  private:
    Vec2 cellSize_{200.f, 200.f};
    Vec2 spacing_{20.f, 20.f};
    Vec2 padding_{0.f, 0.f};
    int columns_ = 3;
};

}  // namespace engine::ui
