#include "engine/ui/ui_pointer.h"

#if RINGFALL_HAS_INPUT
#include "engine/input/input.h"
#endif

namespace engine::ui {

UiPointer ReadPointer() {
#if RINGFALL_HAS_INPUT
    const PointerState& p = Input::pointer();
    return {p.began, p.held, p.ended, {p.x, p.y}};
#else
    return {};
#endif
}

}  // namespace engine::ui
