#pragma once
// An engine service with optional hooks into the frame loop (physics, input, rendering, sound,
// the store, assets...). Services are added to the Engine at start-up and live as long as it.
#include "engine/core/overrides.h"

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
RINGFALL_DEFINE_OVERRIDES(Subsystem, BeginFrame, void())
RINGFALL_DEFINE_OVERRIDES(Subsystem, FixedStep, void(float))
RINGFALL_DEFINE_OVERRIDES(Subsystem, UpdateInput, void())
RINGFALL_DEFINE_OVERRIDES(Subsystem, Render, void())
RINGFALL_DEFINE_OVERRIDES(Subsystem, EndFrame, void())
RINGFALL_DEFINE_OVERRIDES(Subsystem, SceneUnloading, void())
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
