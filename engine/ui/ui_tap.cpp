/*
 * Finds a widget's centre in window pixels and taps a button there with synthetic input, once the
 * pointer pass's own hit test agrees.
 */
#include "engine/ui/ui_tap.h"

#include "engine/input/synthetic_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

std::optional<Vec2> WindowCenterOf(const RectTransform& widget) {
    const Canvas* canvas = widget.canvas();
    if (!canvas) return std::nullopt;
    return canvas->CanvasToWindow(widget.worldRect().center());
}

bool TapButton(SyntheticInput& input, const Button& button) {
    const auto* rect = button.GetComponent<RectTransform>();
    if (!rect || !button.IsInteractable()) return false;
    const std::optional<Vec2> point = WindowCenterOf(*rect);
    // Tests the very point the tap will use, so a button covered at its centre is refused even if
    // its edges show.
    if (!point || UiEvents::ButtonAt(*point) != &button) return false;
    input.PointerDown(point->x, point->y);
    input.PointerUp();
    return true;
}

}  // namespace engine::ui
