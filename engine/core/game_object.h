#pragma once
// A scene object: a name, a tag, a physics layer (0-31), an own active flag, a Transform and any
// number of components. Created through GameObject::Create (or a Prefab) and owned by the world.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/object_pool.h"
#include "engine/core/ref.h"

namespace engine {

class Component;
class Transform;
class World;

/// Objects form trees through their Transforms; destroying one destroys its subtree (Destroy).
class GameObject final : public Object {
  public:
    /// An object's components, the Transform first (kept in the engine's pool, like the objects).
    using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

    /// Creates an active object at the scene root, or under `parent` (local placement identity).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

    /// Used by the world; game code calls Create.
    GameObject(World& world, std::string name);
    ~GameObject() override;

    /// The world that owns this object.
    World& world() const { return *world_; }
    /// Its Transform: always present, always its first component.
    Transform& transform() const { return *transform_; }

    /// Adds a component; its Awake (and OnEnable) run now when the object is active, unless a
    /// scene or prefab is being built, in which case they run when the build ends.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    /// First component of type T on this object, or nullptr.
    template <class T>
    T* GetComponent() const;
    /// Every component of type T on this object, in the order they were added.
    template <class T>
    std::vector<T*> GetComponents() const;
    /// First T on this object or its descendants in hierarchy order (inactive objects skipped
    /// unless `includeInactive`).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every T on this object and its descendants, in hierarchy order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// First T on this object or its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    /// Every component in the order they were added, the Transform first.
    const ComponentList& components() const { return components_; }

    /// The object's own active flag, whatever its parents'.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active: its components get callbacks.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switches the object's own active flag (callbacks follow for the whole subtree).
    void SetActive(bool active);

    /// The tag ("Untagged" unless set); compare with CompareTag.
    const std::string& tag() const { return tag_; }
    /// Replaces the tag.
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    /// Whether the tag is exactly `tag`.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics layer, 0-31 (0 unless set).
    int layer() const { return layer_; }
    /// Sets the physics layer; throws std::out_of_range outside 0-31.
    void SetLayer(int layer);

    /// Keeps the object's root (and so this object) across scene loads.
    void SetKeepOnLoad(bool keep = true);
    /// Whether its root survives scene loads.
    bool keepOnLoad() const { return keepOnLoad_; }

    /// Whether the object is being destroyed right now (its OnDisable/OnDestroy are running).
    bool destroying() const { return destroying_; }

  private:
    friend class World;
    friend class Transform;
    Component& Attach(std::unique_ptr<Component> component, unsigned frameCallbacks);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World* world_;
    Transform* transform_ = nullptr;
    ComponentList components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepOnLoad_ = false;
    bool destroying_ = false;
    std::size_t slot_ = 0;
};

}  // namespace engine

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every game object already has its Transform");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component), FrameCallbacksOf<T>());
    return ref;
}

namespace detail {
/// Whether a T could be the Transform (T is Transform or a base of it): when not, the Transform,
/// always an object's first component, is passed over without a cast (Transform is final).
template <class T>
inline constexpr bool MayBeTransform = std::is_base_of_v<T, Transform>;
}  // namespace detail

namespace detail {
/// The answers of `dynamic_cast<T*>` from a `From*` for the dynamic types asked about lately: the
/// same for every object of a type, as the offset from its From to its T, or kNone. A type's
/// identity picks a set of two entries, the latest answer first (a third type in a set pushes the
/// older one out). Each thread keeps its own.
template <class T, class From>
struct CastMemo {
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = kNone;
    };
    static constexpr std::size_t kSets = 32;
    static inline thread_local std::array<std::array<Entry, 2>, kSets> sets{};
    /// Type identities are objects 8-aligned and at least 16 bytes apart; only bits below the
    /// page size are taken, which address randomisation leaves alone.
    static std::array<Entry, 2>& SetFor(const std::type_info* type) {
        return sets[(reinterpret_cast<std::uintptr_t>(type) >> 3) % kSets];
    }
};
}  // namespace detail

/// `component` as a T, or nullptr: dynamic_cast, asked once per dynamic type and then remembered
/// (a comparison of type identities instead of a walk of the class hierarchy; the interface asks
/// this of every component it passes, every frame). A final T is recognised by its type alone,
/// either way: nothing derives from it, so a component is one exactly when its dynamic type is T
/// (the game is one statically linked program, so each type has one identity).
template <class T, class C>
T* ComponentAs(C* component) {
    if (!component) return nullptr;
    const std::type_info* type = &typeid(*component);
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
        return type == &typeid(T) ? static_cast<T*>(component) : nullptr;
    } else {
        using Memo = detail::CastMemo<std::remove_const_t<T>, std::remove_const_t<C>>;
        auto* bytes = reinterpret_cast<const char*>(component);
        auto& set = Memo::SetFor(type);
        std::ptrdiff_t offset;
        if (set[0].type == type) {
            offset = set[0].offset;
        } else if (set[1].type == type) {
            offset = set[1].offset;
            std::swap(set[0], set[1]);
        } else {
            T* found = dynamic_cast<T*>(component);
            set[1] = set[0];
            set[0] = {type, found ? reinterpret_cast<const char*>(found) - bytes : Memo::kNone};
            return found;
        }
        if (offset == Memo::kNone) return nullptr;
        return reinterpret_cast<T*>(const_cast<char*>(bytes + offset));
    }
}

template <class T>
T* GameObject::GetComponent() const {
    for (std::size_t i = detail::MayBeTransform<T> ? 0 : 1; i < components_.size(); ++i) {
        if (auto* t = ComponentAs<T>(components_[i].get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (std::size_t i = detail::MayBeTransform<T> ? 0 : 1; i < components_.size(); ++i) {
        if (auto* t = ComponentAs<T>(components_[i].get())) out.push_back(t);
    }
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (std::size_t i = detail::MayBeTransform<T> ? 0 : 1; i < components_.size(); ++i) {
        if (auto* t = ComponentAs<T>(components_[i].get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const Transform* child : transform_->children()) {
        child->gameObject().CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    }
    return nullptr;
}

}  // namespace engine

namespace engine {
// Inline: nearly every behaviour asks for its transform every frame.
inline Transform& Component::transform() const {
    return gameObject_->transform();
}
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
}  // namespace engine
