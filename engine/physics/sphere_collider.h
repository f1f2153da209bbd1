#pragma once
// A sphere collider; under a non-uniform scale it keeps its shape and takes the largest axis scale.
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    /// Centre of the sphere, local units.
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    /// Radius, local units (negative counts as positive).
    float radius() const { return radius_; }
    void SetRadius(float radius);

    void AppendParts(std::vector<ColliderPart>& out) const override;

  private:
    Vec3 center_{0.f};
    float radius_ = 0.5f;
};

}  // namespace engine
