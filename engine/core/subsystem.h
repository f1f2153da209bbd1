#pragma once
// An engine service with optional hooks into the frame loop (physics, input, rendering, sound,
// the store, assets...). Services are added to the Engine at start-up and live as long as it.
#include <type_traits>

namespace engine {

/// Base of the Engine's services; each hook is called on the main thread, in the order the
/// services were added. Look one up with Engine::Service<T>().
class Subsystem {
  public:
    virtual ~Subsystem() = default;
    /// Phase 1, before pending scene loads: main-thread tasks, window events.
    virtual void BeginFrame() {}
    /// Phase 2, once per fixed step after every FixedUpdate: the physics step and its triggers.
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    /// Phase 3: input devices.
    virtual void UpdateInput() {}
    /// Phase 7: drawing.
    virtual void Render() {}
    /// After the deferred destroys, last in the frame.
    virtual void EndFrame() {}
    /// Right before the objects of the current scene are destroyed for a scene load.
    virtual void SceneUnloading() {}
};

/// The hooks above, as indices of the engine's per-hook lists.
enum class ServiceHook { BeginFrame = 0, FixedStep, UpdateInput, Render, EndFrame, SceneUnloading };
/// Number of ServiceHook values.
inline constexpr int kServiceHookCount = 6;

namespace detail {
// A hook counts as overridden unless &T::X is plainly Subsystem's own (one that cannot be named
// from here, being private, counts as overridden).
template <class T>
constexpr bool OverridesBeginFrame = !requires {
    requires std::is_same_v<decltype(&T::BeginFrame), void (Subsystem::*)()>;
};
template <class T>
constexpr bool OverridesFixedStep = !requires {
    requires std::is_same_v<decltype(&T::FixedStep), void (Subsystem::*)(float)>;
};
template <class T>
constexpr bool OverridesUpdateInput = !requires {
    requires std::is_same_v<decltype(&T::UpdateInput), void (Subsystem::*)()>;
};
template <class T>
constexpr bool OverridesRender = !requires {
    requires std::is_same_v<decltype(&T::Render), void (Subsystem::*)()>;
};
template <class T>
constexpr bool OverridesEndFrame = !requires {
    requires std::is_same_v<decltype(&T::EndFrame), void (Subsystem::*)()>;
};
template <class T>
constexpr bool OverridesSceneUnloading = !requires {
    requires std::is_same_v<decltype(&T::SceneUnloading), void (Subsystem::*)()>;
};
}  // namespace detail

/// Bit i set: service type T overrides ServiceHook i (the engine calls a service only on those).
template <class T>
constexpr unsigned ServiceHooksOf() {
    const auto bit = [](bool overrides, ServiceHook hook) {
        return overrides ? 1u << static_cast<int>(hook) : 0u;
    };
    return bit(detail::OverridesBeginFrame<T>, ServiceHook::BeginFrame) |
           bit(detail::OverridesFixedStep<T>, ServiceHook::FixedStep) |
           bit(detail::OverridesUpdateInput<T>, ServiceHook::UpdateInput) |
           bit(detail::OverridesRender<T>, ServiceHook::Render) |
           bit(detail::OverridesEndFrame<T>, ServiceHook::EndFrame) |
           bit(detail::OverridesSceneUnloading<T>, ServiceHook::SceneUnloading);
}

}  // namespace engine
