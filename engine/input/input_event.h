#pragma once
// The device-independent input events the input system consumes: SDL events are turned into these,
// and the synthetic device queues them directly, so both go through one code path.
#include "engine/input/key.h"

namespace engine {

struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, ReleaseAll };
    Type type = Type::PointerMove;
    float x = 0, y = 0;  ///< Window pixels, for pointer events.
    Key key = Key::A;    ///< For key events.

    /// A pointer event at window pixels (x, y).
    static InputEvent Pointer(Type type, float x, float y) {
        InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        return e;
    }
    /// A key event.
    static InputEvent ForKey(Type type, Key key) {
        InputEvent e;
        e.type = type;
        e.key = key;
        return e;
    }
};

}  // namespace engine
