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
};

}  // namespace engine
