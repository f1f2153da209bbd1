/*
 * Holds a sphere's centre and radius, reports each change through GeometryChanged, and hands them
 * on unscaled as one part whose radius is made non-negative.
 */
#include "engine/physics/sphere_collider.h"

#include <cmath>

namespace engine {

void SphereCollider::SetCenter(Vec3 center) {
    center_ = center;
    GeometryChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    GeometryChanged();
}

void SphereCollider::AppendParts(std::vector<ColliderPart>& out) const {
    ColliderPart part;
    part.kind = ColliderPart::Kind::Sphere;
    part.center = center_;
    part.radius = std::abs(radius_);
    out.push_back(part);
}

}  // namespace engine
