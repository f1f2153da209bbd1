#pragma once
// A rigid body: the colliders on its object and below it (down to the next Rigidbody) form one
// compound body, so moving or turning the body moves all of them with one update.
//   Dynamic (default): simulated; its placement is written back to the transform after each step.
//   Kinematic: follows its transform (moved by code); pushes dynamic bodies, is not pushed.
// A dynamic body with no enabled collider (a thrown piece whose colliders were switched off) is
// simulated under gravity with its velocities but touches nothing and costs almost nothing.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/record_handle.h"

namespace engine {

/// One compound body in the physics world while enabled and active (see above).
class Rigidbody : public Component {
  public:
    ~Rigidbody() override;
    /// Never in the per-frame lists: the physics world steps bodies.
    bool WantsUpdates() const override { return false; }

    /// Whether it follows its transform instead of being simulated; default false.
    bool isKinematic() const { return isKinematic_; }
    /// Switches between kinematic (moved by its transform) and dynamic (simulated).
    void SetKinematic(bool kinematic);
    /// Mass in kilograms; default 1.
    float mass() const { return mass_; }
    /// Sets the mass; values that are not positive and finite are refused (std::invalid_argument).
    void SetMass(float mass);
    /// Whether the physics gravity accelerates this body; default true.
    bool useGravity() const { return useGravity_; }
    /// Turns gravity on or off for this body.
    void SetUseGravity(bool useGravity);
    /// Whether the body's colliders take part in contacts, triggers and ray casts; default true.
    bool detectCollisions() const { return detectCollisions_; }
    /// Takes the body's colliders in or out of contacts, triggers and ray casts.
    void SetDetectCollisions(bool detect);
    /// Linear velocity, world units per second.
    Vec3 velocity() const;
    /// Sets the linear velocity, world units per second (kinematic bodies ignore it).
    void SetVelocity(Vec3 velocity);
    /// Angular velocity about the world axes, radians per second.
    Vec3 angularVelocity() const;
    /// Sets the angular velocity about the world axes, radians per second.
    void SetAngularVelocity(Vec3 angularVelocity);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    void SettingsChanged();

    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool detectCollisions_ = true;
    float mass_ = 1.f;
    Vec3 velocity_{0.f};
    Vec3 angularVelocity_{0.f};
    physics_detail::BodyHandle handle_;  ///< Its record in the physics world while simulated.
};

}  // namespace engine
