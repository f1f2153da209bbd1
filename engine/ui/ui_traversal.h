#pragma once
// Walks the widgets of the enabled canvases in drawing order; shared by drawing and hit-testing
// so that what is drawn on top is what takes the pointer.
#include <functional>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

/// One widget met by VisitGraphics, with what its enclosing groups say.
struct VisitedGraphic {
    /// The widget.
    Graphic* graphic = nullptr;
    /// Its canvas.
    Canvas* canvas = nullptr;
    float groupAlpha = 1.f;      ///< Product of the enclosing alpha groups.
    bool blocksRaycasts = true;  ///< False when an enclosing group lets the pointer through.
};

/// Root canvases that are active and enabled, sorted by sorting order then creation.
std::vector<Canvas*> SortedCanvases();
/// Whether `canvas` is drawn by itself rather than as part of a canvas above it.
bool IsRootCanvas(const Canvas& canvas);
/// Whether `a` comes before `b` in SortedCanvases (a strict order: creation breaks ties).
bool DrawnBefore(const Canvas& a, const Canvas& b);
/// The canvases that are active and enabled (their registry, in no particular order).
std::vector<Canvas*>& ActiveCanvasRegistry();
/// Calls `visit` with each canvas of SortedCanvases in its order, without building the list (the
/// few canvases are picked one after another: drawing does it every frame and allocates nothing).
template <class Visit>
void ForEachSortedCanvas(Visit&& visit) {
    const Canvas* previous = nullptr;
    for (;;) {
        Canvas* next = nullptr;
        for (Canvas* c : ActiveCanvasRegistry()) {
            if ((previous && !DrawnBefore(*previous, *c)) || (next && !DrawnBefore(*c, *next))) continue;
            if (IsRootCanvas(*c)) next = c;
        }
        if (!next) return;
        visit(*next);
        previous = next;
    }
}
/// Calls `visit` for each enabled graphic of `canvas`, in drawing order.
void VisitGraphics(Canvas& canvas, const std::function<void(const VisitedGraphic&)>& visit);
/// Of the enabled graphics of `canvas` that catch the pointer (raycastTarget, under no group that
/// lets the pointer through), the last in drawing order whose RectTransform contains
/// `canvasPoint` (the one drawn on top there), or nullptr. Walks in reverse drawing order and
/// stops at the first hit.
Graphic* TopPointerTargetAt(Canvas& canvas, Vec2 canvasPoint);

}  // namespace engine::ui
