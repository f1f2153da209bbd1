/*
 * Passes a collider's enabling, disabling and geometry changes on to the current physics world,
 * and does nothing when there is none.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
    // OnDisable has normally taken the collider out already; this covers a world torn down early.
    if (handle_) {
        if (PhysicsWorld* world = CurrentPhysics()) world->ColliderDisabled(*this);
    }
}

void Collider::SetTrigger(bool trigger) {
    // A solid is a child of its body's compound and a trigger an object of its own, so a real
    // change is reported like new geometry.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    GeometryChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so a Rigidbody there wins over one on a parent.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            if (rb && rb->enabled()) return rb;
        }
    }
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = CurrentPhysics()) world->ColliderEnabled(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = CurrentPhysics()) world->ColliderDisabled(*this);
}

void Collider::GeometryChanged() {
    if (PhysicsWorld* world = CurrentPhysics()) world->ColliderChanged(*this);
}

}  // namespace engine
