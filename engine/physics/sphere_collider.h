#pragma once
// A sphere collider; under a non-uniform scale it keeps its shape and takes the largest axis scale.
#include "engine/physics/collider.h"

namespace engine {

/// A sphere around a local point.
class SphereCollider : public Collider {
  public:
    /// Centre of the sphere, local units.
    Vec3 center() const { return center_; }
    /// Moves the sphere's centre, local units.
    void SetCenter(Vec3 center);
    /// Radius, local units (negative counts as positive).
    float radius() const { return radius_; }
    /// Sets the radius, local units.
    void SetRadius(float radius);

    void AppendParts(std::vector<ColliderPart>& out) const override;

  private:
    Vec3 center_{0.f};
    float radius_ = 0.5f;
};

}  // namespace engine
