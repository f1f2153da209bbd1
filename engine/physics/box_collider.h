#pragma once
// An oriented box collider, centred on `center` in the object's local space.
#include "engine/physics/collider.h"

namespace engine {

/// A box along the object's local axes.
class BoxCollider : public Collider {
  public:
    /// Centre of the box, local units.
    Vec3 center() const { return center_; }
    /// Moves the box's centre, local units.
    void SetCenter(Vec3 center);
    /// Full size of the box along the local axes, local units (negative sizes count as positive).
    Vec3 size() const { return size_; }
    /// Resizes the box, local units (full size along each local axis).
    void SetSize(Vec3 size);

    void AppendParts(std::vector<ColliderPart>& out) const override;

  private:
    Vec3 center_{0.f};
    Vec3 size_{1.f};
};

}  // namespace engine
