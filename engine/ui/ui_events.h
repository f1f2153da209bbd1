#pragma once
// The interface's pointer pass, once per frame in the Update phase: the pointer going down on a
// button presses it; going up over the same button clicks it. Hit-testing takes the topmost
// widget that catches the pointer (canvases by sorting order, widgets by drawing order), then the
// nearest button on it or above it in the hierarchy.
#include "engine/core/math.h"

namespace engine::ui {

class Button;
class Canvas;

/// Class-wide entry to the pointer pass (main thread).
class UiEvents {
  public:
    /// Runs the pointer pass unless it already ran in this frame.
    static void ProcessFrame();
    /// ProcessFrame from `canvas`'s Update. False when another canvas's Update ran the pass in
    /// this frame and is still enabled: that one comes first and runs it, frame after frame, until
    /// it is disabled (CanvasDisabled), so this one has nothing to do meanwhile.
    static bool ProcessFrameFor(const Canvas& canvas);
    /// Notes that `canvas` no longer runs the pass (disabled or going away).
    static void CanvasDisabled(const Canvas& canvas);
    /// Runs one pointer pass with an explicit pointer state (tests, tools).
    static void Process(bool began, bool ended, Vec2 windowPoint);
    /// The button under a window point (the topmost widget there decides), or nullptr.
    static Button* ButtonAt(Vec2 windowPoint);
    /// Whether a widget that catches the pointer lies under a window point: a press there belongs
    /// to the interface (a button, a panel, a backdrop), not to whatever is drawn behind it.
    static bool CatchesPointer(Vec2 windowPoint);
};

}  // namespace engine::ui
