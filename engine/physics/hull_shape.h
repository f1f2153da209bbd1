#pragma once
// A convex hull shape that also keeps its face planes, for exact ray hits.
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <vector>

namespace engine::physics_detail {

/// A hull that also keeps its face planes, for exact ray hits: Bullet's iterative ray-versus-convex
/// cast is off by up to a hundredth of a unit, which a body that rests on what its ray hits cannot take.
class HullShape final : public btConvexHullShape {
  public:
    /// Finds the faces of the hull of the points added so far.
    void BuildPlanes();
    /// Outward normals (xyz) and offsets (w): a point p is inside when n.p + w <= 0 for every plane.
    const std::vector<btVector4>& planes() const { return planes_; }
    /// Bounds of the points, widened a little past rounding: a segment whose bounds miss them
    /// cannot enter the hull, and is turned away before its test against every plane.
    const btVector3& boundsMin() const { return boundsMin_; }
    /// Upper corner of the widened bounds.
    const btVector3& boundsMax() const { return boundsMax_; }

  private:
    std::vector<btVector4> planes_;
    btVector3 boundsMin_{0, 0, 0}, boundsMax_{0, 0, 0};
};

}  // namespace engine::physics_detail
