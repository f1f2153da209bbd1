#pragma once
// Input as game code reads it: the primary pointer and the keys, as of this frame's input phase.
// Without an InputSystem installed everything reads as idle.
#include "engine/input/key.h"

namespace engine {

class InputSystem;

/// The primary pointer in window pixels (y down). `held` is true in the frame the press began too;
/// a press and release inside one frame gives began, held and ended all true in that frame.
struct PointerState {
    bool began = false;
    bool held = false;
    bool ended = false;
    float x = 0, y = 0;
};

class Input {
  public:
    /// The primary pointer: the first finger down, else the left mouse button.
    static const PointerState& pointer();
    /// True in the frame the key went down.
    static bool GetKeyDown(Key key);
    /// True while the key is held, the frame it went down included.
    static bool GetKey(Key key);
    /// True in the frame the key went up.
    static bool GetKeyUp(Key key);
    /// The running engine's input service, or nullptr (everything reads as idle then): for code
    /// that reads several keys in a frame, looked up once.
    static const InputSystem* system();
};

}  // namespace engine
