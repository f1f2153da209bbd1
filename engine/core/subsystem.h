#pragma once
// An engine service with optional hooks into the frame loop (physics, input, rendering, sound,
// the store, assets...). Services are added to the Engine at start-up and live as long as it.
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

}  // namespace engine
