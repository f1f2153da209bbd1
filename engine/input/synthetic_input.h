#pragma once
// A scripted pointer and keyboard for tests and the autopilot. Calls queue events; they take effect
// together at the next input phase, exactly as a finger's or a keyboard's events would.
#include <vector>

#include "engine/input/input_event.h"

namespace engine {

class SyntheticInput {
  public:
    /// Presses the pointer at window pixels (x, y).
    void PointerDown(float x, float y);
    /// Moves the pointer (pressed or not) to window pixels (x, y).
    void PointerMove(float x, float y);
    /// Releases the pointer where it is.
    void PointerUp();
    void KeyDown(Key key);
    void KeyUp(Key key);
    /// Presses and releases `key` within one frame.
    void Tap(Key key);

    /// Hands the queued events over into `into` (emptied first), oldest first, and empties the
    /// queue; the two trade buffers, so neither allocates again once both have grown.
    void TakeEvents(std::vector<InputEvent>& into);
    bool empty() const { return queue_.empty(); }

  private:
    std::vector<InputEvent> queue_;
};

}  // namespace engine
