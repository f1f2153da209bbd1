#include "engine/ui/ui_events.h"

#include <exception>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_traversal.h"

namespace engine::ui {

namespace {
struct PointerPassState {
    const Engine* engine = nullptr;
    std::uint64_t lastFrame = 0;
    Ref<Button> pressed;
    /// The enabled canvas whose Update ran the pass last, if one did (cleared when it is disabled).
    const Canvas* ranBy = nullptr;
};
// At namespace scope: every canvas asks for it every frame, and a function's static would be
// guarded on each ask. Nothing reads it before main.
PointerPassState passState;
PointerPassState& State() {
    return passState;
}
}  // namespace

namespace {
// The topmost widget that catches the pointer at a window point, or nullptr.
Graphic* TopGraphicAt(Vec2 windowPoint) {
    const auto canvases = SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        if (Graphic* top = TopPointerTargetAt(canvas, canvas.WindowToCanvas(windowPoint))) return top;
    }
    return nullptr;
}
}  // namespace

Button* UiEvents::ButtonAt(Vec2 windowPoint) {
    Graphic* top = TopGraphicAt(windowPoint);
    if (!top) return nullptr;
    Button* button = top->GetComponentInParent<Button>();
    return button && button->IsInteractable() ? button : nullptr;
}

bool UiEvents::CatchesPointer(Vec2 windowPoint) {
    return TopGraphicAt(windowPoint) != nullptr;
}

namespace {
// Starts this frame's pass: false when it already ran.
bool BeginPass(PointerPassState& state) {
    const Engine* engine = Engine::Current();
    const std::uint64_t frame = Time::frameCount();
    if (state.engine == engine && state.lastFrame == frame) return false;
    if (state.engine != engine) state.pressed.reset();
    state.engine = engine;
    state.lastFrame = frame;
    return true;
}
}  // namespace

void UiEvents::ProcessFrame() {
    PointerPassState& state = State();
    if (!BeginPass(state)) return;
    state.ranBy = nullptr;
    const UiPointer pointer = ReadPointer();
    Process(pointer.began, pointer.ended, pointer.position);
}

bool UiEvents::ProcessFrameFor(const Canvas& canvas) {
    PointerPassState& state = State();
    if (!BeginPass(state)) return state.ranBy == nullptr || state.ranBy == &canvas;
    state.ranBy = &canvas;
    const UiPointer pointer = ReadPointer();
    Process(pointer.began, pointer.ended, pointer.position);
    return true;
}

void UiEvents::CanvasDisabled(const Canvas& canvas) {
    PointerPassState& state = State();
    if (state.ranBy == &canvas) state.ranBy = nullptr;
}

void UiEvents::Process(bool began, bool ended, Vec2 windowPoint) {
    PointerPassState& state = State();
    if (began) {
        if (Button* previous = state.pressed.get()) previous->pressed_ = false;
        Button* hit = ButtonAt(windowPoint);
        state.pressed = hit;
        if (hit) hit->pressed_ = true;
    }
    if (!ended) return;
    Button* pressed = state.pressed.get();
    state.pressed.reset();
    if (!pressed) return;
    pressed->pressed_ = false;
    if (ButtonAt(windowPoint) != pressed) return;
    // A throwing listener is logged against the button and ends this click only.
    try {
        pressed->Click();
    } catch (const std::exception& e) {
        if (Engine* engine = Engine::Current())
            engine->world().ReportException(*pressed, "onClick", e.what());
    } catch (...) {
        if (Engine* engine = Engine::Current())
            engine->world().ReportException(*pressed, "onClick", "unknown exception");
    }
}

}  // namespace engine::ui
