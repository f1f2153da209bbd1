#pragma once
// A convex hull shape that also keeps its face planes, for exact ray hits.
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <vector>

namespace engine::physics_detail {

/// A hull that also keeps its face planes, for exact ray hits: Bullet's iterative ray-versus-convex
/// cast is off by up to a hundredth of a unit, which a ball that rests on what it hits cannot take.
class HullShape final : public btConvexHullShape {
  public:
    /// Finds the faces of the hull of the points added so far.
    void BuildPlanes();
    /// Outward normals (xyz) and offsets (w): a point p is inside when n.p + w <= 0 for every plane.
    const std::vector<btVector4>& planes() const { return planes_; }

  private:
    std::vector<btVector4> planes_;
};

}  // namespace engine::physics_detail
