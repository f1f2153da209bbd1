#pragma once
// The one place the interface reads the pointer: the primary pointer of the input service.
#include "engine/core/math.h"

namespace engine::ui {

/// The primary pointer's state this frame.
struct UiPointer {
    bool began = false;  ///< Went down this frame.
    bool held = false;   ///< Down now (also in the frame it went down).
    bool ended = false;  ///< Went up this frame.
    Vec2 position{0.f};  ///< Window pixels, y down.
};

/// The primary pointer this frame (idle when there is no input service).
UiPointer ReadPointer();

}  // namespace engine::ui
