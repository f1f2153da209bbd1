#pragma once
// Exact ray tests against the convex shapes colliders are made of (boxes, spheres, hulls with
// their face planes), in the shape's own space.
#include <LinearMath/btVector3.h>

class btCollisionShape;

namespace engine::physics_detail {

/// Exact entry of the segment from `a` to `b` (shape space) into `shape`, no further than
/// `maxFraction` of it: the fraction along the segment and the outward normal. A segment starting
/// inside the shape does not hit it.
bool RayShape(const btCollisionShape* shape, const btVector3& a, const btVector3& b, btScalar maxFraction,
              btScalar& fraction, btVector3& normal);

}  // namespace engine::physics_detail
