#pragma once
// Pressing interface widgets the way a finger does, for tests and the autopilot: layout and
// hit-testing need no window, so a synthetic tap at a button's centre goes through the same
// pointer pass as a person's.
#include <optional>

#include "engine/core/math.h"

namespace engine {
class SyntheticInput;
}

namespace engine::ui {

class Button;
class RectTransform;

/// The centre of `widget` in window pixels (y down); nullopt when it is on no canvas.
std::optional<Vec2> WindowCenterOf(const RectTransform& widget);

/// Queues a press and a release at the centre of `button` on `input`: at the next frame's input
/// phase the pointer goes down and up there, and that frame's pointer pass clicks the button.
/// Queues nothing and returns false when the button would not take the tap now (inactive, not
/// interactable, off the canvas or covered by another widget). A pointer the caller holds down
/// should be released first: the tap moves the one pointer there.
bool TapButton(SyntheticInput& input, const Button& button);

}  // namespace engine::ui
