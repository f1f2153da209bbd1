#pragma once
// Exact ray tests against the convex shapes colliders are made of (boxes, spheres, hulls with
// their face planes), in the shape's own space.
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/hull_shape.h"

class btCollisionShape;

namespace engine::physics_detail {

/// Whether the bounds of the segment from `a` to `b` (hull space) miss the hull's bounds: such a
/// segment cannot enter it. RayShape's first test of a hull, also asked before its call.
inline bool SegmentMissesHullBounds(const HullShape& hull, const btVector3& a, const btVector3& b) {
    const btVector3& lo = hull.boundsMin();
    const btVector3& hi = hull.boundsMax();
    for (int i = 0; i < 3; ++i) {
        if (std::max(a[i], b[i]) < lo[i] || std::min(a[i], b[i]) > hi[i]) return true;
    }
    return false;
}

/// Exact entry of the segment from `a` to `b` (shape space) into `shape`, no further than
/// `maxFraction` of it: the fraction along the segment and the outward normal. A segment starting
/// inside the shape does not hit it.
bool RayShape(const btCollisionShape* shape, const btVector3& a, const btVector3& b, btScalar maxFraction,
              btScalar& fraction, btVector3& normal);
/// The face-plane test of RayHullPlanes for the segment from `a` along `d`; with `kUpright` d's
/// x and z are zero, and n.d is taken as n.y d.y: the two products with a zero leave the dot
/// product's sum just that (a zero sum, of either sign, only ever meets the parallel test).
template <bool kUpright>
inline bool RayHullFaces(const HullShape& hull, const btVector3& a, const btVector3& d, btScalar maxFraction,
                         btScalar& fraction, btVector3& normal) {
    btScalar tEnter = -1, tExit = maxFraction;
    btVector3 enterNormal(0, 1, 0);
    const auto& planes = hull.planes();
    if (planes.empty()) return false;
    for (const btVector4& p : planes) {
        const btVector3 n(p.x(), p.y(), p.z());
        const btScalar dist = n.dot(a) + p.w();
        const btScalar denom = kUpright ? p.y() * d.y() : n.dot(d);
        if (std::abs(denom) < btScalar(1e-30)) {
            if (dist > 0) return false;
            continue;
        }
        const btScalar t = -dist / denom;
        if (denom < 0) {
            if (t > tEnter) {
                tEnter = t;
                enterNormal = n;
            }
        } else {
            tExit = std::min(tExit, t);
        }
        if (tEnter > tExit) return false;
    }
    if (tEnter < 0) return false;  // started inside (or behind)
    fraction = tEnter;
    normal = enterNormal;
    return true;
}

/// RayShape of a hull whose bounds the segment is already known to meet (SegmentMissesHullBounds
/// false): the test against its face planes only. Inline: the batch of rays calls it in its
/// innermost loop.
inline bool RayHullPlanes(const HullShape& hull, const btVector3& a, const btVector3& b, btScalar maxFraction,
                          btScalar& fraction, btVector3& normal) {
    const btVector3 d = b - a;
    if (d.x() == 0 && d.z() == 0) return RayHullFaces<true>(hull, a, d, maxFraction, fraction, normal);
    return RayHullFaces<false>(hull, a, d, maxFraction, fraction, normal);
}

}  // namespace engine::physics_detail
