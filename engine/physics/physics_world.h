#pragma once
// The physics world of the running engine, on Bullet. A service added by InstallPhysics.
//
// Bodies: every enabled Rigidbody is one Bullet rigid body whose shape is a compound of the solid
// colliders attached to it; every static collider (no Rigidbody above it) is its own Bullet object.
// Trigger colliders are separate no-response objects (placed relative to their body), so a body's
// solid children never push anything through a trigger.
//
// Shapes: colliders of the same geometry at the same scale share their Bullet shapes (see
// shape_library.h); a body's compound places each shared shape in its child transform.
//
// Sync: before a step or a query, what changed since the last sync is pushed to Bullet. A body is
// re-placed when its transform's world stamp moved on; its colliders are looked at only when the
// body's descendant stamp moved on; static colliders are re-placed when their own world stamp did.
// Additions (colliders and bodies switched on) are applied at the next sync, so that objects built
// in one go find their bodies; removals apply at once (the collider may be freed next).
//
// Pairs that are tested for contacts: a dynamic body with anything solid or trigger, and a trigger
// with anything (not its own body). Static and kinematic solids never test against each other.
// Trigger enter is raised after the step, once per overlap begin, on both objects.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/physics/physics.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Engine;
class Collider;
class Rigidbody;

/// The Engine's physics service (see above); main thread.
class PhysicsWorld : public Subsystem {
  public:
    /// An empty world with the default gravity.
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Sync, one Bullet step of `fixedDeltaTime`, write-back of dynamic bodies, trigger enters.
    void FixedStep(float fixedDeltaTime) override;
    /// Restores the default gravity for the next scene.
    void SceneUnloading() override;

    /// See Physics::Raycast.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                      QueryTriggerInteraction triggers);
    /// See Physics::RaycastMany.
    void RaycastMany(std::span<const Ray> rays, std::span<std::optional<RaycastHit>> hits, int layerMask,
                     QueryTriggerInteraction triggers);
    /// Gravity of the current scene, world units per second squared.
    Vec3 gravity() const;
    /// Sets the gravity, world units per second squared; restored to kDefaultGravity at the next scene.
    void SetGravity(Vec3 gravity);
    /// Pushes every pending addition and every moved transform to Bullet.
    void SyncTransforms();

    /// Number of Bullet collision objects (bodies, static colliders, triggers) in the world.
    std::size_t bulletObjectCount() const;
    /// Number of Bullet shapes held for the colliders (colliders of the same geometry share one).
    std::size_t sharedShapeCount() const;
    /// The Bullet world, for benchmarks comparing against raw Bullet calls.
    btDiscreteDynamicsWorld& bulletWorld();

    // Used by the components.
    /// A collider became enabled and active: registered at the next sync.
    void ColliderEnabled(Collider& collider);
    /// A collider stopped being enabled and active: removed now.
    void ColliderDisabled(Collider& collider);
    /// A collider's shape or trigger flag changed: re-registered.
    void ColliderChanged(Collider& collider);
    /// A Rigidbody became enabled and active: its body is made at the next sync.
    void RigidbodyEnabled(Rigidbody& body);
    /// A Rigidbody stopped being enabled and active: its body goes now, its colliders find a new owner.
    void RigidbodyDisabled(Rigidbody& body);
    /// A Rigidbody's settings (kinematic, mass, gravity, detection) changed.
    void RigidbodyChanged(Rigidbody& body);
    /// The body's linear velocity, world units per second (zero when it has no body yet).
    Vec3 BodyVelocity(const Rigidbody& body) const;
    /// The body's angular velocity, radians per second.
    Vec3 BodyAngularVelocity(const Rigidbody& body) const;
    /// Sets the body's linear velocity, world units per second.
    void SetBodyVelocity(Rigidbody& body, Vec3 velocity);
    /// Sets the body's angular velocity, radians per second.
    void SetBodyAngularVelocity(Rigidbody& body, Vec3 angularVelocity);

    /// The inside (physics_world_impl.h), shared by the physics world's source files.
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

/// Adds the physics world to `engine` (call once, before building scenes).
void InstallPhysics(Engine& engine);
/// The running engine's physics world, or nullptr when none is installed.
PhysicsWorld* CurrentPhysics();

}  // namespace engine
