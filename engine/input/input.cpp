/*
 * Answers static input queries by looking up the current engine's InputSystem afresh on each call,
 * so a missing engine or service gives an idle result.
 */
#include "engine/input/input.h"

#include "engine/core/engine.h"
#include "engine/input/input_system.h"

namespace engine {

namespace {
inline const InputSystem* Installed() {
    const Engine* e = Engine::Current();
    return e ? e->TryService<InputSystem>() : nullptr;
}
}  // namespace

const InputSystem* Input::system() {
    return Installed();
}

const PointerState& Input::pointer() {
    // Static because a reference to it is returned and must outlive the call.
    static const PointerState idle;
    const InputSystem* s = Installed();
    return s ? s->pointer() : idle;
}

bool Input::GetKeyDown(Key key) {
    const InputSystem* s = Installed();
    return s && s->GetKeyDown(key);
}

bool Input::GetKey(Key key) {
    const InputSystem* s = Installed();
    return s && s->GetKey(key);
}

bool Input::GetKeyUp(Key key) {
    const InputSystem* s = Installed();
    return s && s->GetKeyUp(key);
}

}  // namespace engine
