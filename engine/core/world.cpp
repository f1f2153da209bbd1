#include "engine/core/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

World::World(Engine& engine) : engine_(&engine) {}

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
    std::erase(roots_, &go);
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
    if (c.WantsUpdates()) {
        c.behaviourSlot_ = static_cast<std::ptrdiff_t>(behaviours_.size());
        behaviours_.push_back(&c);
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

void World::Enable(Component& c) {
    c.callbacksEnabled_ = true;
    Ref<Component> ref(&c);
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    if (ref && !c.started_) pendingStarts_.push_back(ref);
}

void World::Disable(Component& c) {
    c.callbacksEnabled_ = false;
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
    // Pre-order walk over a snapshot; each node's new state is read from its live parent, so
    // callbacks that switch objects meanwhile are honoured.
    std::vector<Ref<GameObject>> nodes;
    std::vector<GameObject*> stack{&root};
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
        std::vector<Ref<Component>> comps;
        comps.reserve(go->components_.size());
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
                if (ref) engine_->routines().StopAll(c);
            }
        }
    }
    // Objects that a callback above created inside the subtree (a panel building its content in
    // Awake) are not in the snapshot: they take the state of their parents now.
    std::unordered_set<const GameObject*> walked;
    for (const auto& node : nodes)
        walked.insert(node.get());
    std::vector<Ref<GameObject>> missed;
    for (const auto& node : nodes) {
        const GameObject* go = node.get();
        if (!go || go->destroying_) continue;
        for (const Transform* child : go->transform().children()) {
            if (!walked.count(&child->gameObject())) missed.emplace_back(&child->gameObject());
        }
    }
    for (const auto& go : missed) {
        if (GameObject* g = go.get(); g && !g->destroying_) RefreshActive(*g);
    }
}

void World::EndBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    auto queue = std::move(awakeQueue_);
    awakeQueue_.clear();
    for (auto& ref : queue) {
        Component* c = ref.get();
        if (c && !c->awoken_ && !c->destroying_ && c->gameObject().activeInHierarchy()) Awaken(*c);
    }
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
    for (int round = 0; round < 16 && !pendingStarts_.empty(); ++round) {
        auto pending = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& ref : pending) {
            Component* c = ref.get();
            if (!c || c->started_ || !c->callbacksEnabled_ || c->destroying_) continue;
            c->started_ = true;
            Guard(*c, "Start", [&] { c->Start(); });
        }
    }
}

void World::FixedUpdateAll() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c && c->started_ && c->callbacksEnabled_) Guard(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
    }
}

void World::UpdateAll() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c && c->started_ && c->callbacksEnabled_) Guard(*c, "Update", [&] { c->Update(); });
    }
}

void World::LateUpdateAll() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c && c->started_ && c->callbacksEnabled_) Guard(*c, "LateUpdate", [&] { c->LateUpdate(); });
    }
}

void World::DeliverTriggerEnter(GameObject& receiver, Collider& other) {
    if (receiver.destroying_ || !receiver.activeInHierarchy()) return;
    std::vector<Ref<Component>> comps;
    for (auto& c : receiver.components_)
        comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (c && c->callbacksEnabled_) Guard(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
    }
}

void World::Destroy(Object* object, float delay) {
    if (!object) return;
    destroys_.push_back(
        PendingDestroy{Ref<Object>(object), Time::time() + std::max(0.0, static_cast<double>(delay))});
}

void World::ProcessDestroys() {
    const double now = Time::time();
    // Destroys queued by OnDestroy callbacks during this flush are handled in the same flush.
    for (std::size_t i = 0; i < destroys_.size(); ++i) {
        if (destroys_[i].due > now + 1e-7) continue;  // tolerance: game time is a sum of frame deltas
        Ref<Object> target = destroys_[i].target;
        destroys_[i].target.reset();
        if (target) DestroyImmediate(target.get());
    }
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.target; });
    if (behaviourHoles_ > 64 && behaviourHoles_ * 4 > behaviours_.size()) CompactBehaviours();
}

void World::NotifyDestroy(GameObject& go) {
    // Children first, always.
    std::vector<Ref<GameObject>> children;
    for (Transform* child : go.transform().children())
        children.emplace_back(&child->gameObject());
    for (auto& child : children) {
        if (child && !child->destroying_) NotifyDestroy(*child);
    }
    go.destroying_ = true;
    std::vector<Ref<Component>> comps;
    for (auto& c : go.components_)
        comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || c->destroying_) continue;
        c->destroying_ = true;
        if (c->callbacksEnabled_) Disable(*c);
        engine_->routines().StopAll(c);
        if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
}

void World::ForgetBehaviour(Component& c) {
    if (c.behaviourSlot_ >= 0) {
        behaviours_[static_cast<std::size_t>(c.behaviourSlot_)] = nullptr;
        c.behaviourSlot_ = -1;
        ++behaviourHoles_;
    }
}

void World::CompactBehaviours() {
    std::erase(behaviours_, nullptr);
    for (std::size_t i = 0; i < behaviours_.size(); ++i)
        behaviours_[i]->behaviourSlot_ = static_cast<std::ptrdiff_t>(i);
    behaviourHoles_ = 0;
}

void World::FreeTree(GameObject& go) {
    // Objects added under a dying object by its own callbacks go with it.
    std::vector<Transform*> children = go.transform().children();
    for (Transform* child : children) {
        GameObject& c = child->gameObject();
        if (!c.destroying_) NotifyDestroy(c);
        FreeTree(c);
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
    if (auto* go = dynamic_cast<GameObject*>(object)) {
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
    engine_->routines().StopAll(c);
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
