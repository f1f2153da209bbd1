#pragma once
// The input service. In its phase of the frame it applies, in order, what arrived since the last
// frame: SDL events in windowed mode (polled here, once per frame) and the synthetic device's queue.
//
// Windowed mode: this is the one place that polls SDL. Every polled event is offered to `sdlEvents`
// first, so the window code can react to window events (focus lost, minimised, resized) and keys
// such as F11/F12; SDL_QUIT asks the engine to quit. Losing focus releases the pointer and the keys,
// so a drag never sticks.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/input/synthetic_input.h"

union SDL_Event;

namespace engine {

class Engine;

class InputSystem : public Subsystem {
  public:
    /// `pollSdl`: read SDL's event queue each frame (when SDL video is up); false for headless.
    explicit InputSystem(bool pollSdl);

    /// Applies this frame's events.
    void UpdateInput() override;

    const PointerState& pointer() const { return pointer_; }
    bool GetKeyDown(Key key) const { return KeyState(key).down; }
    bool GetKey(Key key) const { return KeyState(key).held; }
    bool GetKeyUp(Key key) const { return KeyState(key).up; }

    /// The scripted device feeding this system.
    SyntheticInput& synthetic() { return synthetic_; }
    /// Raised for every SDL event polled, before input handles it (windowed mode only).
    Event<InputSystem, const SDL_Event&> sdlEvents;

    /// Applies one event now (the SDL and synthetic paths both end here).
    void Apply(const InputEvent& event);

    /// Raised with each event from outside (SDL's pointer, touch and keys, and the release when
    /// the window loses focus) right after it is applied.
    Event<InputSystem, const InputEvent&> externalEventApplied;
    /// Takes the place of the events from outside: `feed` runs in the input phase where SDL's
    /// events are applied, before the synthetic device's (a replay applies the recorded ones).
    /// SDL is still polled for `sdlEvents` and quitting, but its events no longer reach the
    /// pointer and the keys. Empty: SDL's events again.
    void SetExternalFeed(std::function<void(InputSystem&)> feed) { feed_ = std::move(feed); }

  private:
    struct KeyFlags {
        bool down = false;
        bool held = false;
        bool up = false;
        bool pressed = false;  ///< Physically down after the latest event.
    };
    /// Inline: game code reads a few keys every frame.
    const KeyFlags& KeyState(Key key) const {
        static constexpr KeyFlags kNone{};
        const int i = static_cast<int>(key);
        return i >= 0 && i < kKeyCount ? keys_[static_cast<std::size_t>(i)] : kNone;
    }
    void BeginFrameState();
    void EndFrameState();
    void PollSdl();
    /// Applies an event SDL brought, unless a feed has taken their place.
    void ApplyExternal(const InputEvent& event);

    bool pollSdl_;
    SyntheticInput synthetic_;
    std::function<void(InputSystem&)> feed_;
    std::vector<InputEvent> syntheticEvents_;  ///< This frame's, kept for its buffer.
    PointerState pointer_;
    bool pointerPressed_ = false;
    std::array<KeyFlags, kKeyCount> keys_{};
    bool keysQuiet_ = true;   ///< No key held, down or up: the table needs no pass.
    bool keyEvents_ = false;  ///< A key event came in this frame.
    // SDL bookkeeping: the finger that is the primary pointer, if any.
    long long primaryFinger_ = 0;
    bool fingerDown_ = false;
    bool mouseDown_ = false;
};

/// Adds the input service (headless: synthetic device only).
void InstallInput(Engine& engine);
/// The running engine's input service; throws InvalidOperationError when none is installed.
InputSystem& CurrentInput();

}  // namespace engine
