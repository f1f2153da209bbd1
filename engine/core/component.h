#pragma once
// A behaviour attached to a game object. The engine calls the virtual callbacks below on the main
// thread, in object-creation order:
//   Awake      once, when the component exists on an object that is active in the hierarchy (for an
//              inactive object, the first time it becomes active); then OnEnable if enabled.
//   Start      once, just before the first FixedUpdate or Update.
//   FixedUpdate / Update / LateUpdate   every fixed step / frame while active and enabled.
//   OnTriggerEnter   after the physics step in which an overlap with a trigger began.
//   OnDisable  when it stops being active and enabled (also before OnDestroy).
//   OnDestroy  once, when destroyed (only if Awake ran).
// An exception escaping a callback is caught at the callback's boundary and logged with the
// object's name; the frame goes on.
#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/overrides.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

/// The per-frame callbacks. The world calls each only on components whose type overrides it.
enum class FrameCallback { FixedUpdate = 0, Update = 1, LateUpdate = 2 };
/// Number of FrameCallback values (the size of per-callback tables).
inline constexpr int kFrameCallbackCount = 3;

class Component;

namespace detail {
RINGFALL_DEFINE_OVERRIDES(Component, FixedUpdate, void())
RINGFALL_DEFINE_OVERRIDES(Component, Update, void())
RINGFALL_DEFINE_OVERRIDES(Component, LateUpdate, void())
RINGFALL_DEFINE_OVERRIDES(Component, Start, void())
}  // namespace detail

/// Bit set in FrameCallbacksOf<T>() when T overrides Start.
inline constexpr unsigned kStartCallbackBit = 1u << kFrameCallbackCount;

/// Bit i set: type T overrides FrameCallback i; kStartCallbackBit: it overrides Start.
template <class T>
constexpr unsigned FrameCallbacksOf() {
    return (detail::OverridesFixedUpdate<T> ? 1u << static_cast<int>(FrameCallback::FixedUpdate) : 0u) |
           (detail::OverridesUpdate<T> ? 1u << static_cast<int>(FrameCallback::Update) : 0u) |
           (detail::OverridesLateUpdate<T> ? 1u << static_cast<int>(FrameCallback::LateUpdate) : 0u) |
           (detail::OverridesStart<T> ? kStartCallbackBit : 0u);
}

/// Base of every behaviour; made only through GameObject::AddComponent, owned by its object.
class Component : public Object {
  public:
    /// Only GameObject::AddComponent makes components; it sets the owner right after.
    Component();
    ~Component() override;

    /// The object this component is attached to, for its whole life.
    GameObject& gameObject() const { return *gameObject_; }
    /// The Transform of the object this component is attached to.
    Transform& transform() const;

    /// The component's own enabled flag.
    bool enabled() const { return enabled_; }
    /// Enables or disables the component (OnEnable/OnDisable when its object is active).
    void SetEnabled(bool enabled);
    /// Enabled, awake and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return callbacksEnabled_; }

    /// Starts a routine on this component: its first step runs now. Refused (logged, empty
    /// handle) when the object is not active.
    RoutineHandle StartRoutine(Routine routine);
    /// Ends one routine of this component.
    void StopRoutine(const RoutineHandle& handle);
    /// Ends every routine of this component.
    void StopAllRoutines();

    /// The first component of type T on the same object, or null.
    template <class T>
    T* GetComponent() const;
    /// The first T on this object or below it, in hierarchy order; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every T on this object and below it, in hierarchy order; inactive objects only when asked.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// The first T on this object or its nearest ancestor that has one, or null.
    template <class T>
    T* GetComponentInParent() const;

    /// Once, when first active in the hierarchy; other objects may not have awoken yet.
    virtual void Awake() {}
    /// Each time it becomes active and enabled, after Awake.
    virtual void OnEnable() {}
    /// Once, before its first FixedUpdate or Update; every object made in the same frame has awoken.
    virtual void Start() {}
    /// Every fixed step (Time::fixedDeltaTime seconds of game time) while active and enabled.
    virtual void FixedUpdate() {}
    /// Every frame while active and enabled.
    virtual void Update() {}
    /// Every frame after every Update and the routines, while active and enabled.
    virtual void LateUpdate() {}
    /// Each time it stops being active and enabled, and before OnDestroy.
    virtual void OnDisable() {}
    /// Once, when destroyed, if Awake ran.
    virtual void OnDestroy() {}
    /// After the physics step in which this object's body began to overlap the trigger `other`.
    virtual void OnTriggerEnter(Collider& /*other*/) {}

    /// Whether Awake has run (lifecycle state, read by the engine and tests).
    bool awoken() const { return awoken_; }
    /// Whether Start has run.
    bool started() const { return started_; }
    /// Position in the world's creation sequence; callbacks run in this order.
    std::uint64_t creationOrder() const { return creationOrder_; }

    /// Whether the engine calls this component every frame; engine-internal components (Transform,
    /// renderers) opt out to keep the per-frame lists short. Components are only ever listed for
    /// the callbacks their type overrides.
    virtual bool WantsUpdates() const { return true; }

    /// Whether the engine skips this component's per-frame callbacks for now (see PauseUpdates).
    bool updatesPaused() const { return updatesPaused_; }

  protected:
    /// While paused the engine does not call FixedUpdate, Update or LateUpdate, as if they did
    /// nothing: for a component that knows it has nothing to do for a while (an animation held at
    /// its end among the thousands of objects of a run). Unpaused, it is called again from the
    /// next one its list reaches (in the same pass when its turn has not come yet).
    void PauseUpdates(bool paused);

  private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    std::uint64_t creationOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool callbacksEnabled_ = false;  ///< OnEnable delivered and OnDisable not yet.
    bool destroying_ = false;
    /// Has started a routine: only then can there be any to stop when it is switched off or goes
    /// (thousands of tiles go at once, and the scheduler's list would be searched for each).
    bool ranRoutines_ = false;
    bool updatesPaused_ = false;   ///< See PauseUpdates.
    unsigned frameCallbacks_ = 0;  ///< Bits of the FrameCallbacks (and Start) its type overrides.
    /// Index in the world's list of each per-frame callback, -1 when absent.
    std::array<std::ptrdiff_t, kFrameCallbackCount> dispatchSlots_{-1, -1, -1};
};

}  // namespace engine

// Transform and GameObject complete the picture (and define the lookups declared above).
#include "engine/core/transform.h"
