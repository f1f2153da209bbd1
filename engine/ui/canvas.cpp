#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

std::vector<Canvas*>& ActiveCanvasRegistry() {
    // Holds plain pointers, so a canvas must leave through OnDisable before it is destroyed.
    static std::vector<Canvas*> canvases;
    return canvases;
}

void Canvas::SetReferenceResolution(Vec2 size) {
    // Negating the test also refuses NaN; the old size then stays for ScaleFactor to divide by.
    if (!(size.x > 0.f && size.y > 0.f)) {
        Log::Warning("Canvas reference resolution must be positive; " + std::to_string(size.x) + "x" +
                         std::to_string(size.y) + " refused.",
                     &gameObject());
        return;
    }
    referenceResolution_ = size;
}

void Canvas::SetMatchWidthOrHeight(float match) {
    match_ = std::isnan(match) ? 0.f : std::clamp(match, 0.f, 1.f);
}

float Canvas::ScaleFactor(int windowWidth, int windowHeight) const {
    const float w = static_cast<float>(std::max(windowWidth, 1)) / referenceResolution_.x;
    const float h = static_cast<float>(std::max(windowHeight, 1)) / referenceResolution_.y;
    if (scaleMode_ == ScaleMode::Expand) return std::min(w, h);
    // Blending in log space keeps the scale between the two ratios symmetric (2x and 0.5x average to 1x).
    return std::exp2(std::log2(w) * (1.f - match_) + std::log2(h) * match_);
}

Vec2 Canvas::SizeFor(int windowWidth, int windowHeight) const {
    const float scale = ScaleFactor(windowWidth, windowHeight);
    return {static_cast<float>(std::max(windowWidth, 1)) / scale,
            static_cast<float>(std::max(windowHeight, 1)) / scale};
}

Vec2 Canvas::size() const {
    return SizeFor(Screen::width(), Screen::height());
}

Rect Canvas::safeRect() const {
    const Vec2 full = size();
    const Screen::Insets& insets = Screen::safeArea();
    const float scale = ScaleFactor(Screen::width(), Screen::height());
    const float left = insets.left / scale, right = insets.right / scale;
    const float top = insets.top / scale, bottom = insets.bottom / scale;
    return {left, bottom, std::max(full.x - left - right, 1.f), std::max(full.y - top - bottom, 1.f)};
}

Vec2 Canvas::WindowToCanvas(Vec2 windowPoint) const {
    const float scale = ScaleFactor(Screen::width(), Screen::height());
    // At scale 0.5 in a window 480 pixels high, (100, 80) becomes (200, 800): y is flipped while
    // still in pixels.
    return {windowPoint.x / scale, (static_cast<float>(Screen::height()) - windowPoint.y) / scale};
}

Vec2 Canvas::CanvasToWindow(Vec2 canvasPoint) const {
    const float scale = ScaleFactor(Screen::width(), Screen::height());
    return {canvasPoint.x * scale, static_cast<float>(Screen::height()) - canvasPoint.y * scale};
}

// A canvas needs no RectTransform of its own: widgets without a parent rectangle lay out on the
// whole canvas.
void Canvas::Awake() {
    InstallUi();
}

void Canvas::OnEnable() {
    ActiveCanvasRegistry().push_back(this);
    PauseUpdates(false);
}

void Canvas::OnDisable() {
    std::erase(ActiveCanvasRegistry(), this);
    // The canvas that ran the pointer pass may be this one: the others find out again which of
    // them comes first.
    UiEvents::CanvasDisabled(*this);
    for (Canvas* other : ActiveCanvasRegistry())
        other->PauseUpdates(false);
}

void Canvas::Update() {
    // The first enabled canvas in the frame's order runs the pointer pass; the others rest until
    // a canvas is disabled.
    if (!UiEvents::ProcessFrameFor(*this)) PauseUpdates(true);
}

}  // namespace engine::ui
