#pragma once
// Lays the active child widgets out in one row across this widget's rectangle: equal widths
// (at most `maxChildWidth` when it is above 0), `spacing` apart, the row centred, each child as
// tall as the rectangle. Applied every LateUpdate and on ApplyLayout() (call it after switching
// children on or off when their places are needed in the same frame, e.g. to tap one).
#include "engine/core/component.h"

namespace engine::ui {

/// Put on the widget whose children form the row.
class HorizontalLayout : public Component {
  public:
    /// Gap between children, canvas units.
    float spacing = 40.f;
    /// Widest a child is made, canvas units; 0 for no limit.
    float maxChildWidth = 0.f;

    /// Places the children now.
    void ApplyLayout();
    /// Places the children every frame.
    void LateUpdate() override { ApplyLayout(); }
};

}  // namespace engine::ui
