/*
 * Finds where a segment first enters a box, sphere or convex hull centred on its own axes. The
 * shape type picks the method: slab clipping for a box, a quadratic for a sphere, and for a hull a
 * bounds test before RayHullPlanes. The fraction and normal are written only on a hit, so read
 * them only after true. Other shape types count as a miss.
 */
#include "engine/physics/exact_ray.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

bool RayShape(const btCollisionShape* shape, const btVector3& a, const btVector3& b, btScalar maxFraction,
              btScalar& fraction, btVector3& normal) {
    const btVector3 d = b - a;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            btScalar tEnter = 0, tExit = maxFraction;
            int axis = -1;
            btScalar sign = 0;
            for (int i = 0; i < 3; ++i) {
                if (std::abs(d[i]) < btScalar(1e-30)) {
                    if (a[i] < -h[i] || a[i] > h[i]) return false;
                    continue;
                }
                const btScalar inv = btScalar(1) / d[i];
                // With half extent 1, start 3 and d -4, t0 is 1 and t1 0.5; swapped, the segment
                // enters at 0.5 through the upper face, so the sign is 1.
                btScalar t0 = (-h[i] - a[i]) * inv, t1 = (h[i] - a[i]) * inv;
                btScalar s = -1;
                if (t0 > t1) {
                    std::swap(t0, t1);
                    s = 1;
                }
                // The latest entry among the axes is the real one. Equality passes until an axis
                // is chosen, so a start lying on a face can hit at 0.
                if (t0 > tEnter || (axis < 0 && t0 >= tEnter)) {
                    if (t0 >= 0) {
                        tEnter = t0;
                        axis = i;
                        sign = s;
                    }
                }
                if (t0 > tEnter) return false;
                tExit = std::min(tExit, t1);
                if (tEnter > tExit) return false;
            }
            if (axis < 0) return false;  // started inside
            // The origin must be outside on the entering axis, else it started inside.
            if (std::abs(a[axis]) < h[axis] && tEnter <= 0) return false;
            fraction = tEnter;
            normal = btVector3(0, 0, 0);
            normal[axis] = sign;
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
            const btScalar dd = d.dot(d);
            if (dd <= 0) return false;
            const btScalar ad = a.dot(d);
            const btScalar c = a.dot(a) - r * r;
            if (c < 0) return false;  // started inside
            const btScalar disc = ad * ad - dd * c;
            if (disc < 0) return false;
            // The smaller root is the entry: r 1, a (0,3,0) and d (0,-4,0) give disc 16 and t =
            // (12 - 4) / 16 = 0.5.
            const btScalar t = (-ad - std::sqrt(disc)) / dd;
            if (t < 0 || t > maxFraction) return false;
            fraction = t;
            normal = (a + d * t).normalized();
            return true;
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            // The cast requires every hull passed here to be a HullShape.
            const auto* hull = static_cast<const HullShape*>(shape);
            if (hull->planes().empty()) return false;
            if (SegmentMissesHullBounds(*hull, a, b)) return false;
            return RayHullPlanes(*hull, a, b, maxFraction, fraction, normal);
        }
        default:
            return false;
    }
}

}  // namespace engine::physics_detail
