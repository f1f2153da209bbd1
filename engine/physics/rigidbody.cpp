/*
 * Keeps a rigid body's settings and passes changes on to the running engine's physics world.
 * Setters store the new value first and then notify, because the world is handed only the
 * component and has to read the settings from it. Without an installed world the values are simply
 * remembered, and the velocity getters return the last ones set.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/physics_world.h"

namespace engine {

Rigidbody::~Rigidbody() {
    // OnDisable has normally taken the body out already; this covers a world torn down early.
    if (PhysicsWorld* world = CurrentPhysics()) world->RigidbodyDisabled(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = CurrentPhysics()) world->RigidbodyEnabled(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = CurrentPhysics()) world->RigidbodyDisabled(*this);
}

void Rigidbody::SettingsChanged() {
    if (PhysicsWorld* world = CurrentPhysics()) world->RigidbodyChanged(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the current value again stops here, so the world is not asked to reapply unchanged
    // settings.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    SettingsChanged();
}

void Rigidbody::SetMass(float mass) {
    // The negated comparison also refuses NaN, for which mass > 0 is false; infinity passes it and
    // is caught by isfinite. Throwing before the assignment leaves the old mass in force.
    if (!(mass > 0.f) || !std::isfinite(mass)) {
        throw std::invalid_argument("Rigidbody::SetMass: mass must be positive and finite, got " +
                                    std::to_string(mass));
    }
    mass_ = mass;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity == useGravity_) return;
    useGravity_ = useGravity;
    SettingsChanged();
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (detect == detectCollisions_) return;
    detectCollisions_ = detect;
    SettingsChanged();
}

Vec3 Rigidbody::velocity() const {
    const PhysicsWorld* world = CurrentPhysics();
    // The world's answer wins over velocity_, which holds only the last value set here, not what
    // simulation made of it.
    return world ? world->BodyVelocity(*this) : velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    velocity_ = velocity;
    if (PhysicsWorld* world = CurrentPhysics()) world->SetBodyVelocity(*this, velocity);
}

Vec3 Rigidbody::angularVelocity() const {
    const PhysicsWorld* world = CurrentPhysics();
    return world ? world->BodyAngularVelocity(*this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 angularVelocity) {
    angularVelocity_ = angularVelocity;
    if (PhysicsWorld* world = CurrentPhysics()) world->SetBodyAngularVelocity(*this, angularVelocity);
}

}  // namespace engine
