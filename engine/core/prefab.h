#pragma once
// A template object: a named builder plus a lazily built, inactive, read-only template instance
// whose fields can be read without instantiating. Instantiate builds a fresh copy by running the
// builder; the copy's Awake/OnEnable run once the whole copy exists.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

namespace detail {
struct PrefabData {
    std::string name;
    std::function<void(GameObject& root)> build;
    Ref<GameObject> templateRoot;
};
GameObject& BuildPrefabTemplate(PrefabData& data);
GameObject& InstantiatePrefab(const PrefabData& data, Transform* parent, const Vec3* position,
                              const Quat* rotation);
}  // namespace detail

/// A template of objects whose root holds a T (or, for variants, a child does); copying a Prefab
/// shares its template.
template <class T>
class Prefab {
  public:
    /// Fills the root of a copy: adds its components and children.
    using Builder = std::function<void(GameObject& root)>;

    /// An empty prefab: using it throws InvalidOperationError.
    Prefab() = default;
    /// `build` fills the root object (components, children); it must add a T to the root.
    Prefab(std::string name, Builder build)
        : data_(std::make_shared<detail::PrefabData>(
              detail::PrefabData{std::move(name), std::move(build), {}})) {}
    /// A prefab of a derived component type seen as one of its base.
    template <class U>
    requires std::is_base_of_v<T, U> Prefab(const Prefab<U>& other) : data_(other.data()) {}

    /// Whether it has a builder (not an empty prefab).
    explicit operator bool() const { return static_cast<bool>(data_); }
    /// The name every copy's root gets.
    const std::string& name() const { return data_->name; }

    /// The read-only template instance (built on first use, never awake).
    const T& Template() const { return Root(detail::BuildPrefabTemplate(*Data())); }
    /// A fresh copy under `parent` (local placement from the builder).
    T& Instantiate(Transform* parent = nullptr) const {
        return Root(detail::InstantiatePrefab(*Data(), parent, nullptr, nullptr));
    }
    /// A fresh copy at a world position and rotation, then made a child of `parent` keeping that
    /// world placement.
    T& Instantiate(const Vec3& position, const Quat& rotation, Transform* parent = nullptr) const {
        return Root(detail::InstantiatePrefab(*Data(), parent, &position, &rotation));
    }

    /// The shared data (builder and template), for conversions between prefab types.
    const std::shared_ptr<detail::PrefabData>& data() const { return data_; }

  private:
    detail::PrefabData* Data() const {
        if (!data_) throw InvalidOperationError("An empty prefab cannot be used.");
        return data_.get();
    }
    // The root's own T, else the first T below it: a template whose root picks one of several
    // variants (all inactive in the template, one active in a copy) is used through that variant.
    T& Root(GameObject& root) const {
        T* t = root.GetComponent<T>();
        if (!t) t = root.GetComponentInChildren<T>(!root.activeInHierarchy());
        if (!t)
            throw InvalidOperationError("Prefab '" + data_->name +
                                        "' has no component of the expected type.");
        return *t;
    }
    std::shared_ptr<detail::PrefabData> data_;
};

}  // namespace engine
