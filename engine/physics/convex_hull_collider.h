#pragma once
// The convex hull of a set of local points (at least 4 points spanning a volume to be hittable).
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

/// The convex hull of its points, a single part.
class ConvexHullCollider : public Collider {
  public:
    /// Replaces the hull's points, local units. Non-finite points are refused with an
    /// std::invalid_argument and the previous points stay.
    void SetPoints(std::vector<Vec3> localPoints);
    /// The hull's points, local units.
    const std::vector<Vec3>& points() const { return points_; }

    void AppendParts(std::vector<ColliderPart>& out) const override;

  private:
    std::vector<Vec3> points_;
};

}  // namespace engine
