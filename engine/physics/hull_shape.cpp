/*
 * Derives a hull's outward face planes and padded bounds from its unscaled points, for the ray
 * tests to read. Small sets try every triple of points, larger ones take candidate normals from
 * Bullet's polyhedron, and both pass through addPlane, which refuses flat sets and repeats. The
 * result is a snapshot: call BuildPlanes again after the points change.
 */
#include "engine/physics/hull_shape.h"

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include <algorithm>

namespace engine::physics_detail {

void HullShape::BuildPlanes() {
    planes_.clear();
    const int n = getNumPoints();
    const btVector3* pts = getUnscaledPoints();
    // Too few points for a volume: the planes stay empty, which the ray tests treat as a miss, and
    // the bounds keep their earlier values.
    if (n < 4) return;
    btVector3 lo = pts[0], hi = pts[0], centroid(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        lo.setMin(pts[i]);
        hi.setMax(pts[i]);
        centroid += pts[i];
    }
    centroid /= btScalar(n);
    const btScalar tol = btScalar(1e-5) * (btScalar(1) + (hi - lo).length());
    const btVector3 margin(btScalar(1e-4), btScalar(1e-4), btScalar(1e-4));
    // The fixed margin keeps even a flat axis padded; an extent of 1 grows by 0.00011 at each end.
    boundsMin_ = lo - margin - (hi - lo) * btScalar(1e-5);
    boundsMax_ = hi + margin + (hi - lo) * btScalar(1e-5);
    auto addPlane = [&](btVector3 normal) {
        if (normal.length2() < btScalar(1e-20)) return;
        normal.normalize();
        btScalar maxD = -BT_LARGE_FLOAT, minD = BT_LARGE_FLOAT;
        for (int i = 0; i < n; ++i) {
            const btScalar d = normal.dot(pts[i]);
            maxD = std::max(maxD, d);
            minD = std::min(minD, d);
        }
        if (maxD - minD < tol) return;  // flat point set: no volume behind this plane
        for (const btVector4& p : planes_) {
            // Each offset comes from the farthest point along the normal, so equal directions mean
            // the same plane. A cube face's four corners form four triples but leave one plane.
            if (btVector3(p.x(), p.y(), p.z()).dot(normal) > btScalar(1) - btScalar(1e-6)) return;
        }
        planes_.emplace_back(normal.x(), normal.y(), normal.z(), -maxD);
    };
    // The triple search grows with the fourth power of n: 16 points already mean 560 triples, each
    // checked against all 16.
    if (n <= 16) {
        // Every plane through three points with all points behind it is a face (either side).
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                for (int k = j + 1; k < n; ++k) {
                    btVector3 normal = (pts[j] - pts[i]).cross(pts[k] - pts[i]);
                    if (normal.length2() < btScalar(1e-20)) continue;
                    normal.normalize();
                    btScalar maxS = -BT_LARGE_FLOAT, minS = BT_LARGE_FLOAT;
                    for (int m = 0; m < n; ++m) {
                        const btScalar s = normal.dot(pts[m] - pts[i]);
                        maxS = std::max(maxS, s);
                        minS = std::min(minS, s);
                    }
                    if (maxS <= tol)
                        addPlane(normal);
                    else if (minS >= -tol)
                        addPlane(-normal);
                }
            }
        }
    } else {
        initializePolyhedralFeatures();
        if (const btConvexPolyhedron* poly = getConvexPolyhedron()) {
            for (int f = 0; f < poly->m_faces.size(); ++f) {
                const btFace& face = poly->m_faces[f];
                btVector3 normal(face.m_plane[0], face.m_plane[1], face.m_plane[2]);
                // The centroid lies inside the hull, so a normal pointing from the face towards it
                // is flipped outward before addPlane measures its offset.
                if (face.m_indices.size() > 0 &&
                    normal.dot(poly->m_vertices[face.m_indices[0]] - centroid) < 0)
                    normal = -normal;
                addPlane(normal);
            }
        }
    }
}

}  // namespace engine::physics_detail
