/*
 * Queues scripted pointer and key events in call order until TakeEvents collects them.
 */
#include "engine/input/synthetic_input.h"

namespace engine {

void SyntheticInput::PointerDown(float x, float y) {
    queue_.push_back(InputEvent::Pointer(InputEvent::Type::PointerDown, x, y));
}
void SyntheticInput::PointerMove(float x, float y) {
    queue_.push_back(InputEvent::Pointer(InputEvent::Type::PointerMove, x, y));
}

void SyntheticInput::PointerUp() {
    InputEvent e;
    e.type = InputEvent::Type::PointerUp;
    queue_.push_back(e);
}

void SyntheticInput::KeyDown(Key key) {
    queue_.push_back(InputEvent::ForKey(InputEvent::Type::KeyDown, key));
}
void SyntheticInput::KeyUp(Key key) {
    queue_.push_back(InputEvent::ForKey(InputEvent::Type::KeyUp, key));
}

// Both events land in the same batch, so an idle key reads down, held and up in one frame.
void SyntheticInput::Tap(Key key) {
    KeyDown(key);
    KeyUp(key);
}

void SyntheticInput::TakeEvents(std::vector<InputEvent>& into) {
    // Without this, the swap would put the previous batch back in the queue.
    into.clear();
    into.swap(queue_);
}

}  // namespace engine
