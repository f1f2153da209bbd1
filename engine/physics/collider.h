#pragma once
// Base of every collider. The component's enabled flag and its object's active state decide whether
// it exists in the physics world; the object's layer (0-31) is what ray masks filter on. A collider
// belongs to the nearest enabled Rigidbody on its object or above it (one compound body per rigid
// body); without one it is a static collider, re-placed only when its transform moved.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/collider_part.h"
#include "engine/physics/record_handle.h"

namespace engine {

class Rigidbody;

/// In the physics world while enabled and active; see above for which body it joins.
class Collider : public Component {
  public:
    ~Collider() override;
    /// Never in the per-frame lists: the physics world places colliders when they move.
    bool WantsUpdates() const override { return false; }

    /// Whether this collider is a trigger volume: it reports overlaps and stops nothing.
    bool isTrigger() const { return isTrigger_; }
    /// Makes this collider a trigger volume or a solid one.
    void SetTrigger(bool trigger);
    /// The nearest enabled Rigidbody on this object or its ancestors, or nullptr (static).
    Rigidbody* attachedRigidbody() const;

    /// Appends this collider's convex pieces, in local space, to `out`.
    virtual void AppendParts(std::vector<ColliderPart>& out) const = 0;
    /// What the parts are read from when it never changes and other colliders may share it (the
    /// same address: the same parts, as long as someone holds it); empty otherwise.
    virtual std::shared_ptr<const void> SharedParts() const { return {}; }
    /// The address SharedParts would hold, without taking a hold on it (nullptr: none).
    virtual const void* SharedPartsAddress() const { return nullptr; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Tells the physics world that the geometry changed (subclass setters call this).
    void GeometryChanged();

  private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    physics_detail::ColliderHandle handle_;  ///< Its record in the physics world while registered.
};

}  // namespace engine
