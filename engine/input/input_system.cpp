/*
 * Turns SDL events and queued synthetic ones into the pointer and key state that stays readable
 * until the next update. UpdateInput clears the last frame's edges, applies SDL's events, the
 * feed's and the synthetic queue's in that order, then derives the held flags. Device events all
 * end in Apply, which tracks what is pressed and records an edge only when that changes. While a
 * feed is set, ApplyExternal drops SDL's events, though PollSdl still drains the queue.
 */
#include "engine/input/input_system.h"

#include <SDL.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Relies on letters and digits running consecutively in Key as in SDL's keycodes: SDLK_c is SDLK_a
// + 2, so it gives Key::A + 2, which is Key::C. Reordering those enumerators would break the
// mapping.
std::optional<Key> MapKey(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_F11:
            return Key::F11;
        case SDLK_F12:
            return Key::F12;
        default:
            return std::nullopt;
    }
}

/// Finger positions come normalised to the window; the pointer speaks window pixels.
void FingerPixels(const SDL_TouchFingerEvent& f, float& x, float& y) {
    // If neither lookup finds a window, the size stays 0 and the finger lands at (0, 0). Otherwise
    // 0.25 across a window 800 wide gives x = 200.
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(f.windowID)) {
        SDL_GetWindowSize(window, &w, &h);
    } else if (SDL_Window* focus = SDL_GetMouseFocus()) {
        SDL_GetWindowSize(focus, &w, &h);
    }
    x = f.x * static_cast<float>(w);
    y = f.y * static_cast<float>(h);
}

}  // namespace

InputSystem::InputSystem(bool pollSdl) : pollSdl_(pollSdl) {}

void InputSystem::UpdateInput() {
    BeginFrameState();
    if (pollSdl_) PollSdl();
    if (feed_) feed_(*this);
    // Taken after the feed has run, so anything the feed queues on the synthetic device still
    // counts in this frame.
    synthetic_.TakeEvents(syntheticEvents_);
    for (const InputEvent& e : syntheticEvents_)
        Apply(e);
    EndFrameState();
}

void InputSystem::BeginFrameState() {
    pointer_.began = false;
    pointer_.ended = false;
    // While no key is down or changing, the key table is all false already.
    if (keysQuiet_) return;
    // The held flag keeps its old value here; EndFrameState works it out again from pressed.
    for (KeyFlags& k : keys_)
        k.down = k.up = false;
}

void InputSystem::EndFrameState() {
    // A press and release within one frame leaves pointerPressed_ false, so began is what keeps
    // held true for that frame.
    pointer_.held = pointerPressed_ || pointer_.began;
    if (keysQuiet_ && !keyEvents_) return;
    // A tapped key needs two passes: the first sets held from down, the second, with down cleared,
    // finds it idle and lets later frames skip the table.
    bool quiet = true;
    for (KeyFlags& k : keys_) {
        k.held = k.pressed || k.down;
        quiet = quiet && !k.held && !k.down && !k.up;
    }
    keysQuiet_ = quiet;
    keyEvents_ = false;
}

void InputSystem::Apply(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::PointerDown:
            pointer_.x = e.x;
            pointer_.y = e.y;
            // A second press without a release between moves the pointer but gives no new began.
            if (!pointerPressed_) {
                pointerPressed_ = true;
                pointer_.began = true;
            }
            break;
        case InputEvent::Type::PointerMove:
            pointer_.x = e.x;
            pointer_.y = e.y;
            break;
        case InputEvent::Type::PointerUp:
            // The event's own position is ignored, so a release elsewhere needs a PointerMove
            // first.
            if (pointerPressed_) {
                pointerPressed_ = false;
                pointer_.ended = true;
            }
            break;
        case InputEvent::Type::KeyDown: {
            keyEvents_ = true;
            const int i = static_cast<int>(e.key);
            // Key::Count and anything beyond it would index past the end of the table.
            if (i < 0 || i >= kKeyCount) break;
            KeyFlags& k = keys_[static_cast<std::size_t>(i)];
            if (!k.pressed) {
                k.pressed = true;
                k.down = true;
            }
            break;
        }
        case InputEvent::Type::KeyUp: {
            keyEvents_ = true;
            const int i = static_cast<int>(e.key);
            if (i < 0 || i >= kKeyCount) break;
            KeyFlags& k = keys_[static_cast<std::size_t>(i)];
            if (k.pressed) {
                k.pressed = false;
                k.up = true;
            }
            break;
        }
        case InputEvent::Type::ReleaseAll:
            keyEvents_ = true;
            if (pointerPressed_) {
                pointerPressed_ = false;
                pointer_.ended = true;
            }
            for (KeyFlags& k : keys_) {
                if (k.pressed) {
                    k.pressed = false;
                    k.up = true;
                }
            }
            // Forgetting the devices makes their late release events be ignored and lets the next
            // press, from either one, become the pointer.
            fingerDown_ = false;
            mouseDown_ = false;
            break;
    }
}

void InputSystem::ApplyExternal(const InputEvent& e) {
    // Events a feed passes to Apply do not come through here, so they are not raised as external
    // ones.
    if (feed_) return;
    Apply(e);
    externalEventApplied.Raise(e);
}

void InputSystem::PollSdl() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;  // no window yet (or none at all)
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        sdlEvents.RaiseCatching(
            [](const char* what) { Log::Error(std::string("SDL event listener: ") + what); }, e);
        switch (e.type) {
            case SDL_QUIT:
                if (Engine* engine = Engine::Current()) engine->RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                // If both events arrive, the second release finds nothing pressed and records no
                // further edges.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    InputEvent release;
                    release.type = InputEvent::Type::ReleaseAll;
                    ApplyExternal(release);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Touches also arrive as synthetic mouse events; the finger path handles those.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_)
                    break;
                mouseDown_ = true;
                ApplyExternal(InputEvent::Pointer(InputEvent::Type::PointerDown,
                                                  static_cast<float>(e.button.x),
                                                  static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                    break;
                mouseDown_ = false;
                // The move puts the pointer where the button was released; Apply does not read the
                // 0, 0 of the PointerUp after it.
                ApplyExternal(InputEvent::Pointer(InputEvent::Type::PointerMove,
                                                  static_cast<float>(e.button.x),
                                                  static_cast<float>(e.button.y)));
                ApplyExternal(InputEvent::Pointer(InputEvent::Type::PointerUp, 0, 0));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
                ApplyExternal(InputEvent::Pointer(InputEvent::Type::PointerMove,
                                                  static_cast<float>(e.motion.x),
                                                  static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN: {
                // A finger refused here stays ignored until it is put down again, even if the
                // primary one lifts first.
                if (fingerDown_ || mouseDown_) break;  // only the first finger is the pointer
                fingerDown_ = true;
                primaryFinger_ = static_cast<long long>(e.tfinger.fingerId);
                float x = 0, y = 0;
                FingerPixels(e.tfinger, x, y);
                ApplyExternal(InputEvent::Pointer(InputEvent::Type::PointerDown, x, y));
                break;
            }
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Motion and release count only for the finger recorded at its press.
                if (!fingerDown_ || static_cast<long long>(e.tfinger.fingerId) != primaryFinger_) break;
                float x = 0, y = 0;
                FingerPixels(e.tfinger, x, y);
                ApplyExternal(InputEvent::Pointer(InputEvent::Type::PointerMove, x, y));
                if (e.type == SDL_FINGERUP) {
                    fingerDown_ = false;
                    ApplyExternal(InputEvent::Pointer(InputEvent::Type::PointerUp, x, y));
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Apply would add no edge for a key already pressed, but a repeat after a
                // ReleaseAll would press the key again.
                if (e.key.repeat) break;
                const auto key = MapKey(e.key.keysym.sym);
                if (!key) break;
                InputEvent k;
                k.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                k.key = *key;
                ApplyExternal(k);
                break;
            }
            default:
                break;
        }
    }
}

void InstallInput(Engine& engine) {
    // A second call keeps the installed service, with its state and listeners.
    if (engine.TryService<InputSystem>()) return;
    engine.AddService<InputSystem>(!engine.config().headless);
}

InputSystem& CurrentInput() {
    return Engine::Get().Service<InputSystem>();
}

}  // namespace engine
