/*
 * Moves a widget between a portrait and a landscape place, first in Start and then from LateUpdate
 * when the screen's size stamp has changed and the canvas has crossed the aspect threshold.
 */
#include "engine/ui/orientation_placement.h"

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

bool IsLandscape(const RectTransform& rect, float aspect) {
    const Canvas* canvas = rect.canvas();
    if (!canvas) return false;
    const Vec2 size = canvas->size();
    // With an aspect of 1.5, a canvas of 1500 by 1000 is landscape and one of 1499 by 1000 is not.
    return size.y > 0.f && size.x >= aspect * size.y;
}

}  // namespace

void OrientationPlacement::Start() {
    if (const auto* rect = gameObject().GetComponent<RectTransform>())
        Apply(IsLandscape(*rect, landscapeAspect));
}

void OrientationPlacement::LateUpdate() {
    if (placed_ && checkedSize_ == Screen::sizeStamp()) return;
    checkedSize_ = Screen::sizeStamp();
    const auto* rect = gameObject().GetComponent<RectTransform>();
    // placed_ stays false here, so the lookup repeats each frame until a RectTransform exists.
    if (!rect) return;
    const bool wide = IsLandscape(*rect, landscapeAspect);
    if (!placed_ || wide != landscape_) Apply(wide);
}

void OrientationPlacement::Apply(bool wide) {
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    const Place& place = wide ? landscape : portrait;
    rect->SetAnchors(place.anchor, place.anchor);
    rect->SetAnchoredPosition(place.position);
    landscape_ = wide;
    placed_ = true;
}

}  // namespace engine::ui
