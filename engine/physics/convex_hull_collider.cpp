/*
 * Keeps one checked set of points and hands it over as a single hull part.
 */
#include "engine/physics/convex_hull_collider.h"

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {
void CheckFinite(const std::vector<Vec3>& points, const char* who) {
    for (const Vec3& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            throw std::invalid_argument(std::string(who) + ": every point must be finite");
        }
    }
}
}  // namespace

void ConvexHullCollider::SetPoints(std::vector<Vec3> localPoints) {
    // Throws before points_ is replaced, so the old hull survives a refusal.
    CheckFinite(localPoints, "ConvexHullCollider::SetPoints");
    points_ = std::move(localPoints);
    GeometryChanged();
}

void ConvexHullCollider::AppendParts(std::vector<ColliderPart>& out) const {
    // Without points there is no hull, so no part is added.
    if (points_.empty()) return;
    ColliderPart part;
    part.kind = ColliderPart::Kind::Hull;
    // A view, not a copy: it ends when points_ is replaced.
    part.points = points_;
    out.push_back(part);
}

}  // namespace engine
