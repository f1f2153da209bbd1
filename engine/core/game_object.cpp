/*
 * Builds game objects and hands changes to their components and active state on to the owning
 * world, which must outlive them because they hold a plain pointer to it.
 */
#include "engine/core/game_object.h"

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/world.h"

namespace engine {

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return Engine::Get().world().CreateGameObject(std::move(name), parent);
}

GameObject::GameObject(World& world, std::string name) : Object(std::move(name)), world_(&world) {
    components_.reserve(4);  // the Transform and the few most objects carry, without regrowing
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = this;
    transform->creationOrder_ = world.NextCreationOrder();
    transform->awoken_ = true;
    transform_ = transform.get();
    // Must stay at index 0: component look-ups start at index 1 for types that cannot be a
    // Transform.
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

Component& GameObject::Attach(std::unique_ptr<Component> component, unsigned frameCallbacks) {
    Component& c = *component;
    c.gameObject_ = this;
    c.frameCallbacks_ = frameCallbacks;
    c.creationOrder_ = world_->NextCreationOrder();
    components_.push_back(std::move(component));
    // Told last, once the component is listed and has its owner, order and callback mask; `c`
    // survives list regrowth, which moves only the owning pointers.
    world_->OnComponentAttached(c);
    return c;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshActive(*this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("A layer must lie in 0..31.");
    layer_ = layer;
}

void GameObject::SetKeepOnLoad(bool keep) {
    // Written on the root, so a call on any descendant, with true or false, decides for the whole
    // tree.
    transform_->root().gameObject().keepOnLoad_ = keep;
}

}  // namespace engine
