#include "engine/core/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

World::World(Engine& engine) : engine_(&engine) {
    destroys_.reserve(64);  // a few stages' thrown tiles wait for their destroy at once
}

// NOLINTNEXTLINE(bugprone-exception-escape): the callbacks it runs are guarded; a throw left is a fault
World::~World() {
    // Scene objects first, then the hidden templates, each through the normal destroy path so that
    // OnDisable/OnDestroy still run.
    while (!roots_.empty())
        DestroyImmediate(roots_.back());
    while (!objects_.empty()) {
        GameObject* go = objects_.back().get();
        while (go->transform().parent())
            go = &go->transform().parent()->gameObject();
        DestroyImmediate(go);
    }
}

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& go = *owned;
    go.slot_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        go.transform_->parent_ = parent;
        parent->children_.push_back(go.transform_);
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    } else {
        roots_.push_back(&go);
    }
    return go;
}

GameObject& World::CreateHiddenObject(std::string name) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& go = *owned;
    go.slot_ = objects_.size();
    go.activeSelf_ = false;
    go.activeInHierarchy_ = false;
    go.keepOnLoad_ = true;
    objects_.push_back(std::move(owned));
    return go;
}

void World::RemoveRoot(GameObject& go) {
    // From the back: the newest roots go first most often (thrown tiles, the teardown), and a
    // whole-vector erase per root would make destroying n roots cost n^2.
    const auto it = std::find(roots_.rbegin(), roots_.rend(), &go);
    if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

void World::SetRootIndex(GameObject& go, int index) {
    auto it = std::find(roots_.begin(), roots_.end(), &go);
    if (it == roots_.end()) return;
    roots_.erase(it);
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, &go);
}

void World::ReportException(Component& c, const char* callback, const char* what) {
    Log::Error(fmt::format("{}.{} on '{}': {}", c.TypeName(), callback, c.gameObject().name(), what),
               &c.gameObject());
}

void World::OnComponentAttached(Component& c) {
    if ((c.frameCallbacks_ & ~kStartCallbackBit) != 0 && c.WantsUpdates()) {
        for (int i = 0; i < kFrameCallbackCount; ++i) {
            if (!(c.frameCallbacks_ & (1u << i))) continue;
            auto& list = dispatch_[static_cast<std::size_t>(i)].components;
            c.dispatchSlots_[static_cast<std::size_t>(i)] = static_cast<std::ptrdiff_t>(list.size());
            list.push_back(&c);
        }
    }
    if (building()) {
        awakeQueue_.emplace_back(&c);
        return;
    }
    if (c.gameObject().activeInHierarchy()) Awaken(c);
}

void World::Awaken(Component& c) {
    Ref<Component> ref(&c);
    c.awoken_ = true;
    Guard(c, "Awake", [&] { c.Awake(); });
    if (!ref || c.destroying_) return;
    if (c.enabled_ && c.gameObject().activeInHierarchy() && !c.callbacksEnabled_) Enable(c);
}

[[gnu::always_inline]] inline bool World::Runnable(const Component* c) {
    return c && c->started_ && c->callbacksEnabled_ && !c->updatesPaused_;
}

void World::MarkDispatchChanged(const Component& c) {
    // Most components that come and go (a level's tiles, renderers) are in no list at all.
    static_assert(kFrameCallbackCount == 3);
    const auto& slots = c.dispatchSlots_;
    if ((slots[0] & slots[1] & slots[2]) < 0) return;
    // Every caller has just changed what Runnable says of `c`, and of nothing else.
    const bool runnable = Runnable(&c);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] >= 0) NoteSlotChanged(dispatch_[i], static_cast<std::size_t>(slots[i]), runnable);
    }
}

void World::NoteSlotChanged(DispatchList& dispatch, std::size_t slot, bool runnable) {
    const bool upToDate = dispatch.gathered == dispatch.changes;
    ++dispatch.changes;
    if (!upToDate) return;
    std::vector<std::uint32_t>& list = dispatch.runnable;
    const auto at = std::lower_bound(list.begin(), list.end(), static_cast<std::uint32_t>(slot));
    const bool listed = at != list.end() && *at == slot;
    if (runnable && !listed)
        list.insert(at, static_cast<std::uint32_t>(slot));
    else if (!runnable && listed)
        list.erase(at);
    dispatch.gathered = dispatch.changes;
}

void World::Enable(Component& c) {
    c.callbacksEnabled_ = true;
    MarkDispatchChanged(c);
    Ref<Component> ref(&c);
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    if (!ref || c.started_) return;
    // A component with no Start and no per-frame callback has nothing to start: a level's tiles
    // and renderers do not queue up for a pass that would do nothing with them.
    const bool listed = std::any_of(c.dispatchSlots_.begin(), c.dispatchSlots_.end(),
                                    [](std::ptrdiff_t slot) { return slot >= 0; });
    if (listed || (c.frameCallbacks_ & kStartCallbackBit))
        pendingStarts_.push_back(ref);
    else
        c.started_ = true;
}

void World::Disable(Component& c) {
    c.callbacksEnabled_ = false;
    MarkDispatchChanged(c);
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (c.destroying_ || !c.awoken_) return;
    if (enabled && c.gameObject().activeInHierarchy() && !c.callbacksEnabled_) {
        Enable(c);
    } else if (!enabled && c.callbacksEnabled_) {
        Disable(c);
    }
}

void World::RefreshActive(GameObject& root) {
    // Outside a walk every object's state agrees with its parent's, so when the root's does, so
    // does its whole subtree (re-parenting between two active parents, switching on what is on).
    {
        const Transform* parent = root.transform().parent();
        const bool want = root.activeSelf_ && (parent ? parent->gameObject().activeInHierarchy() : true);
        if (want == root.activeInHierarchy_) return;
    }
    // Pre-order walk over a snapshot; each node's new state is read from its live parent, so
    // callbacks that switch objects meanwhile are honoured. The outermost walk uses the world's
    // scratch buffers; one started from a callback meanwhile has its own.
    std::vector<Ref<GameObject>> ownNodes;
    std::vector<GameObject*> ownStack;
    std::vector<Ref<Component>> ownComps;
    const bool outer = !walking_;
    std::vector<Ref<GameObject>>& nodes = outer ? walkNodes_ : ownNodes;
    std::vector<GameObject*>& stack = outer ? walkStack_ : ownStack;
    std::vector<Ref<Component>>& comps = outer ? walkComponents_ : ownComps;
    struct WalkScope {
        World& world;
        bool outer;
        std::vector<Ref<GameObject>>& nodes;
        std::vector<Ref<Component>>& comps;
        ~WalkScope() {
            nodes.clear();
            comps.clear();
            if (outer) world.walking_ = false;
        }
    } scope{*this, outer, nodes, comps};
    walking_ = true;
    stack.clear();
    stack.push_back(&root);
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        nodes.emplace_back(go);
        const auto& children = go->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    for (auto& node : nodes) {
        GameObject* go = node.get();
        if (!go || go->destroying_) continue;
        const Transform* parent = go->transform().parent();
        const bool want = go->activeSelf_ && (parent ? parent->gameObject().activeInHierarchy() : true);
        if (want == go->activeInHierarchy_) continue;
        go->activeInHierarchy_ = want;
        comps.clear();
        for (auto& c : go->components_)
            comps.emplace_back(c.get());
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!node || node->activeInHierarchy_ != want) break;  // destroyed or switched back by a callback
            if (!c || c->destroying_) continue;
            if (want) {
                if (!c->awoken_) {
                    if (!building()) Awaken(*c);
                } else if (c->enabled_ && !c->callbacksEnabled_) {
                    Enable(*c);
                }
            } else {
                if (c->callbacksEnabled_) Disable(*c);
                if (ref && c->ranRoutines_) engine_->routines().StopAll(c);
            }
        }
    }
    // Objects that a callback above made or moved into the subtree (a panel building its content
    // in Awake, under a child the walk had not reached yet) are not in the snapshot: they take the
    // state of their parents now. A child that agrees already returns at once, so this costs a
    // look at each child and nothing more.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        GameObject* go = nodes[i].get();
        if (!go || go->destroying_) continue;
        // By index: a callback may add children meanwhile.
        for (std::size_t k = 0; k < go->transform().children().size(); ++k)
            RefreshActive(go->transform().children()[k]->gameObject());
    }
}

void World::EndBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    // Awake callbacks may build again (and so end builds of their own): this build's queue is
    // taken out and a fresh one, with capacity from an earlier build, put in its place.
    std::vector<Ref<Component>> queue = componentBuffers_.Take();
    std::swap(queue, awakeQueue_);
    for (auto& ref : queue) {
        Component* c = ref.get();
        if (c && !c->awoken_ && !c->destroying_ && c->gameObject().activeInHierarchy()) Awaken(*c);
    }
    componentBuffers_.GiveBack(std::move(queue));
}

GameObject* World::Find(const std::string& name) const {
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (!go->activeInHierarchy()) continue;
        if (go->name() == name) return go;
        const auto& children = go->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    return nullptr;
}

void World::RunPendingStarts() {
    // Components enabled by a Start are started in the same pass (bounded against ping-pong).
    // The two buffers trade places each round, so neither loses its capacity.
    for (int round = 0; round < 16 && !pendingStarts_.empty(); ++round) {
        std::swap(startsRunning_, pendingStarts_);
        for (auto& ref : startsRunning_) {
            Component* c = ref.get();
            if (!c || c->started_ || !c->callbacksEnabled_ || c->destroying_) continue;
            c->started_ = true;
            MarkDispatchChanged(*c);
            Guard(*c, "Start", [&] { c->Start(); });
        }
        startsRunning_.clear();
    }
}

// Whether a slot of a per-frame list is called in a pass.
void World::GatherRunnable(DispatchList& dispatch) {
    dispatch.runnable.clear();
    const std::vector<Component*>& list = dispatch.components;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (Runnable(list[i])) dispatch.runnable.push_back(static_cast<std::uint32_t>(i));
    }
    dispatch.gathered = dispatch.changes;
}

// Inlined into both loops of RunDispatchList (as is Guard): a call costs the virtual call and
// nothing more.
template <FrameCallback F>
[[gnu::always_inline]] inline void World::CallGuarded(Component& c) {
    constexpr const char* kNames[kFrameCallbackCount] = {"FixedUpdate", "Update", "LateUpdate"};
    Guard(c, kNames[static_cast<int>(F)], [&c] {
        if constexpr (F == FrameCallback::FixedUpdate) {
            c.FixedUpdate();
        } else if constexpr (F == FrameCallback::Update) {
            c.Update();
        } else {
            c.LateUpdate();
        }
    });
}

template <FrameCallback F>
void World::RunDispatchList() {
    DispatchList& dispatch = dispatch_[static_cast<std::size_t>(F)];
    const std::size_t n = dispatch.components.size();
    if (dispatch.gathered != dispatch.changes) GatherRunnable(dispatch);
    // While `changes` holds, every slot in `runnable` is still started, enabled and not paused,
    // and no other slot is; once a callback changes something, the rest of the pass reads the
    // whole list as it stands (components added meanwhile wait for the next pass).
    const std::uint64_t stamp = dispatch.changes;
    const std::uint32_t* slot = dispatch.runnable.data();
    const std::uint32_t* const last = slot + dispatch.runnable.size();
    for (; slot != last; ++slot) {
        // Read before the call: a pass started from a callback may gather the list again.
        const std::size_t index = *slot;
        CallGuarded<F>(*dispatch.components[index]);
        if (dispatch.changes == stamp) continue;
        for (std::size_t i = index + 1; i < n; ++i) {
            if (Component* c = dispatch.components[i]; Runnable(c)) CallGuarded<F>(*c);
        }
        return;
    }
}

void World::RunFrameCallback(FrameCallback callback) {
    switch (callback) {
        case FrameCallback::FixedUpdate:
            RunDispatchList<FrameCallback::FixedUpdate>();
            return;
        case FrameCallback::Update:
            RunDispatchList<FrameCallback::Update>();
            return;
        case FrameCallback::LateUpdate:
            RunDispatchList<FrameCallback::LateUpdate>();
            return;
    }
}

void World::DeliverTriggerEnter(GameObject& receiver, Collider& other) {
    if (receiver.destroying_ || !receiver.activeInHierarchy()) return;
    std::vector<Ref<Component>> comps = componentBuffers_.Take();
    for (auto& c : receiver.components_)
        comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (c && c->callbacksEnabled_) Guard(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
    }
    componentBuffers_.GiveBack(std::move(comps));
}

void World::Destroy(Object* object, float delay) {
    if (!object) return;
    const double due = Time::time() + std::max(0.0, static_cast<double>(delay));
    destroys_.push_back(PendingDestroy{Ref<Object>(object), due});
    nextDue_ = std::min(nextDue_, due);
}

void World::ProcessDestroys() {
    const double now = Time::time();
    // Thrown tiles wait a second and a half: most frames nothing is due, and the queue is left as
    // it is. Tolerance: game time is a sum of frame deltas.
    if (!destroys_.empty() && nextDue_ <= now + 1e-7) {
        // Destroys queued by OnDestroy callbacks during this flush are handled in the same flush.
        for (std::size_t i = 0; i < destroys_.size(); ++i) {
            if (destroys_[i].due > now + 1e-7) continue;
            Ref<Object> target = destroys_[i].target;
            destroys_[i].target.reset();
            if (target) DestroyImmediate(target.get());
        }
        // Those left keep their order; the earliest of them is found on the same pass.
        nextDue_ = std::numeric_limits<double>::infinity();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < destroys_.size(); ++i) {
            if (!destroys_[i].target) continue;
            nextDue_ = std::min(nextDue_, destroys_[i].due);
            if (kept != i) destroys_[kept] = std::move(destroys_[i]);
            ++kept;
        }
        destroys_.resize(kept);
    }
    // Most frames no list has holes enough to compact.
    if (dispatch_[0].holes > 64 || dispatch_[1].holes > 64 || dispatch_[2].holes > 64) CompactDispatchLists();
}

void World::NotifyDestroy(GameObject& go) {
    // Children first, always.
    if (!go.transform().children().empty()) {
        std::vector<Ref<GameObject>> children = objectBuffers_.Take();
        for (Transform* child : go.transform().children())
            children.emplace_back(&child->gameObject());
        for (auto& child : children) {
            if (child && !child->destroying_) NotifyDestroy(*child);
        }
        objectBuffers_.GiveBack(std::move(children));
    }
    go.destroying_ = true;
    std::vector<Ref<Component>> comps = componentBuffers_.Take();
    for (auto& c : go.components_)
        comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || c->destroying_) continue;
        c->destroying_ = true;
        if (c->callbacksEnabled_) Disable(*c);
        if (c->ranRoutines_) engine_->routines().StopAll(c);
        if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    componentBuffers_.GiveBack(std::move(comps));
}

void World::ForgetBehaviour(Component& c) {
    for (std::size_t i = 0; i < c.dispatchSlots_.size(); ++i) {
        std::ptrdiff_t& slot = c.dispatchSlots_[i];
        if (slot < 0) continue;
        dispatch_[i].components[static_cast<std::size_t>(slot)] = nullptr;
        ++dispatch_[i].holes;
        NoteSlotChanged(dispatch_[i], static_cast<std::size_t>(slot), false);
        slot = -1;
    }
}

void World::CompactDispatchLists() {
    for (std::size_t i = 0; i < dispatch_.size(); ++i) {
        DispatchList& list = dispatch_[i];
        if (list.holes <= 64 || list.holes * 4 <= list.components.size()) continue;
        std::erase(list.components, nullptr);
        for (std::size_t k = 0; k < list.components.size(); ++k)
            list.components[k]->dispatchSlots_[i] = static_cast<std::ptrdiff_t>(k);
        list.holes = 0;
        ++list.changes;
    }
}

void World::FreeTree(GameObject& go) {
    // Objects added under a dying object by its own callbacks go with it; they are notified here,
    // over a copy of the list, since their callbacks may change it. Children already notified run
    // no callbacks, so the live list is walked as it is.
    const std::vector<Transform*>& live = go.transform().children();
    const bool quiet =
        std::all_of(live.begin(), live.end(), [](const Transform* t) { return t->gameObject().destroying_; });
    if (quiet) {
        for (Transform* child : live)
            FreeTree(child->gameObject());
    } else {
        const std::vector<Transform*> children = live;
        for (Transform* child : children) {
            GameObject& c = child->gameObject();
            if (!c.destroying_) NotifyDestroy(c);
            FreeTree(c);
        }
    }
    go.transform().children_.clear();
    for (auto& c : go.components_)
        ForgetBehaviour(*c);
    const std::size_t slot = go.slot_;
    std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
    // Components go before the object (Transform last); their destructors must not touch peers.
    while (owned->components_.size() > 1)
        owned->components_.pop_back();
    owned.reset();
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    // GameObject is final: its type identity tells it (thousands of thrown tiles go one by one).
    if (typeid(*object) == typeid(GameObject)) {
        auto* go = static_cast<GameObject*>(object);
        if (go->destroying_) return;
        NotifyDestroy(*go);
        Transform& t = go->transform();
        if (t.parent_) {
            t.DetachFromParent();
        } else {
            RemoveRoot(*go);
        }
        FreeTree(*go);
        return;
    }
    auto* c = dynamic_cast<Component*>(object);
    if (!c) return;
    if (dynamic_cast<Transform*>(c))
        throw InvalidOperationError("A Transform cannot be destroyed; destroy its game object.");
    if (c->destroying_) return;
    c->destroying_ = true;
    if (c->callbacksEnabled_) Disable(*c);
    if (c->ranRoutines_) engine_->routines().StopAll(c);
    if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
    ForgetBehaviour(*c);
    auto& list = c->gameObject_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void World::UnloadScene() {
    std::vector<Ref<GameObject>> doomed;
    for (GameObject* root : roots_) {
        if (!root->keepOnLoad_) doomed.emplace_back(root);
    }
    for (auto& ref : doomed) {
        if (ref) DestroyImmediate(ref.get());
    }
}

}  // namespace engine
