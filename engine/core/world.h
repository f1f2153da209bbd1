#pragma once
// The set of live game objects and the lifecycle rules that bind them: callback delivery and
// order, activation, deferred and immediate destruction, scene unloading. Owned by the Engine.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/spare_buffers.h"

namespace engine {

class Engine;
class Collider;

/// The Engine's objects (`engine.world()`); main thread only.
class World {
  public:
    /// An empty world for `engine`.
    explicit World(Engine& engine);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();  // NOLINT(bugprone-exception-escape): see world.cpp

    /// The engine that owns this world.
    Engine& engine() const { return *engine_; }

    /// Creates an active object at the root, or under `parent` (local placement identity).
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    /// Creates an inactive object outside every scene, never listed among the roots and kept
    /// across scene loads: the read-only template of a prefab.
    GameObject& CreateHiddenObject(std::string name);

    /// Root objects of the scene in hierarchy order (hidden template objects excluded).
    const std::vector<GameObject*>& roots() const { return roots_; }
    /// Number of live objects, hidden templates included.
    std::size_t objectCount() const { return objects_.size(); }
    /// Moves on whenever a component (a Transform included) is created: a search's result, kept
    /// as references, stays complete while the stamp holds (the references tell what has died).
    std::uint64_t creationStamp() const { return nextCreationOrder_; }
    /// Moves on whenever an object is given a new parent: together with creationStamp, while both
    /// hold, every object has the same ancestors with the same components (some perhaps gone).
    std::uint64_t parentingStamp() const { return parentingStamp_; }

    /// Queues `object` (a game object or a component) for destruction at the end of the frame,
    /// or once `delay` seconds of game time have passed.
    void Destroy(Object* object, float delay = 0.f);
    /// Destroys `object` now: OnDisable and OnDestroy (children first), then frees it.
    void DestroyImmediate(Object* object);

    /// Marks the start of building a scene or a prefab: Awake and OnEnable of components added
    /// meanwhile run in creation order when the outermost build ends.
    void BeginBuild() { ++buildDepth_; }
    /// Ends one BeginBuild; the outermost end delivers the queued Awake and OnEnable calls.
    void EndBuild();
    /// Whether a scene or prefab is being built.
    bool building() const { return buildDepth_ > 0; }
    /// BeginBuild now, EndBuild when it goes out of scope (also when the builder throws).
    class BuildScope {
      public:
        /// Begins a build in `world`.
        explicit BuildScope(World& world) : world_(world) { world_.BeginBuild(); }
        /// Ends the build.
        ~BuildScope() { world_.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        World& world_;
    };

    /// First active T in hierarchy order, or nullptr.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    /// Every T in hierarchy order (inactive objects only when asked).
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// Active object with this name (roots first, then depth first), or nullptr.
    GameObject* Find(const std::string& name) const;

    // Frame phases, called by Engine::Frame.
    /// Start of every component that has not started yet (before the fixed steps, and again before
    /// Update for those made meanwhile).
    void RunPendingStarts();
    /// Calls `callback` on every started, enabled component whose type overrides it, in creation
    /// order; components added meanwhile wait for the next call.
    void RunFrameCallback(FrameCallback callback);
    /// FixedUpdate of every such component (once per fixed step).
    void FixedUpdateAll() { RunFrameCallback(FrameCallback::FixedUpdate); }
    /// Update of every such component.
    void UpdateAll() { RunFrameCallback(FrameCallback::Update); }
    /// LateUpdate of every such component.
    void LateUpdateAll() { RunFrameCallback(FrameCallback::LateUpdate); }
    /// Destroys what Destroy queued and is due (end of frame).
    void ProcessDestroys();
    /// Destroys every root object not marked to survive scene loads.
    void UnloadScene();
    /// Delivers a trigger-enter callback to every enabled component of `receiver`'s object.
    void DeliverTriggerEnter(GameObject& receiver, Collider& other);

    /// Runs one callback of `component`, catching and logging what escapes it.
    template <class F>
    void Guard(Component& component, const char* callback, F&& f);

    // Used by GameObject, Component and Transform.
    /// Files a newly attached component for its callbacks (GameObject::AddComponent).
    void OnComponentAttached(Component& component);
    /// OnEnable/OnDisable for a component whose enabled flag changed.
    void SetComponentEnabled(Component& component, bool enabled);
    /// Brings the subtree of `root` up to date after an active flag changed (callbacks follow).
    void RefreshActive(GameObject& root);
    /// Notes that an object was given a new parent (Transform::SetParent).
    void OnReparented() { ++parentingStamp_; }
    /// Adds `go` as the last root.
    void AddRoot(GameObject& go) { roots_.push_back(&go); }
    /// Removes `go` from the roots (re-parented or destroyed).
    void RemoveRoot(GameObject& go);
    /// Moves root `go` to place `index` among the roots.
    void SetRootIndex(GameObject& go, int index);
    /// The next creation order (the order callbacks run in).
    std::uint64_t NextCreationOrder() { return nextCreationOrder_++; }
    /// Logs an exception that escaped `callback` of `c`, naming its object.
    void ReportException(Component& c, const char* callback, const char* what);
    /// Notes that `c` may have joined or left the runnable part of its per-frame lists (enabled,
    /// started, its updates paused or resumed).
    void MarkDispatchChanged(const Component& c);

  private:
    void Awaken(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void NotifyDestroy(GameObject& go);
    void FreeTree(GameObject& go);
    void ForgetBehaviour(Component& c);
    void CompactDispatchLists();

    struct DispatchList;
    static bool Runnable(const Component* c);
    static void GatherRunnable(DispatchList& dispatch);
    /// Notes a change to `slot` of `dispatch`: a list gathered up to it keeps `runnable` as a
    /// gathering would leave it (the slot in or out by `runnable`), without gathering again.
    static void NoteSlotChanged(DispatchList& dispatch, std::size_t slot, bool runnable);
    template <FrameCallback F>
    void RunDispatchList();
    template <FrameCallback F>
    void CallGuarded(Component& c);

    struct PendingDestroy {
        Ref<Object> target;
        double due;
    };

    Engine* engine_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    /// Per callback, the components whose type overrides it, in creation order; slots of removed
    /// components are nulled and squeezed out after the deferred destroys. Most of them sit in
    /// hidden panels or wait for their start, so a pass walks `runnable` instead: the slots that
    /// were started and enabled when it was gathered, gathered again only after `changes` moved
    /// on (any start, enable, disable or removal of a listed component, and the squeeze) past
    /// `gathered`. A list up to date when one component changes is mended in place instead (the
    /// slot put in or taken out of `runnable`, both stamps moved on): a pass running it still sees
    /// `changes` move.
    struct DispatchList {
        std::vector<Component*> components;
        std::size_t holes = 0;
        std::vector<std::uint32_t> runnable;
        std::uint64_t changes = 1;
        std::uint64_t gathered = 0;  ///< `changes` when `runnable` was gathered.
    };
    std::array<DispatchList, kFrameCallbackCount> dispatch_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Component>> startsRunning_;  ///< The batch RunPendingStarts works through.
    std::vector<Ref<Component>> awakeQueue_;
    // Buffers of handles for the walks that may nest (builds, destroys, trigger deliveries).
    SpareBuffers<Ref<Component>> componentBuffers_;
    SpareBuffers<Ref<GameObject>> objectBuffers_;
    std::vector<PendingDestroy> destroys_;
    double nextDue_ = std::numeric_limits<double>::infinity();  ///< Earliest due time in destroys_.
    // Scratch buffers of the hierarchy walks, kept for their capacity; a walk that starts while
    // another one runs (from a callback) takes fresh ones.
    std::vector<Ref<GameObject>> walkNodes_;
    std::vector<GameObject*> walkStack_;
    std::vector<Ref<Component>> walkComponents_;
    bool walking_ = false;
    int buildDepth_ = 0;
    std::uint64_t nextCreationOrder_ = 1;
    std::uint64_t parentingStamp_ = 1;
};

// Inlined where it stands: the frame passes call every component through it.
template <class F>
[[gnu::always_inline]] inline void World::Guard(Component& component, const char* callback, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ReportException(component, callback, e.what());
    } catch (...) {
        ReportException(component, callback, "unknown exception");
    }
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (GameObject* root : roots_) {
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* root : roots_) {
        const std::vector<T*> found = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

}  // namespace engine
