/*
 * Copies the input service's pointer into the interface's own pointer state.
 */
#include "engine/ui/ui_pointer.h"

#include "engine/input/input.h"

namespace engine::ui {

UiPointer ReadPointer() {
    const PointerState& p = Input::pointer();
    return {p.began, p.held, p.ended, {p.x, p.y}};
}

}  // namespace engine::ui
