/*
 * Keeps a box's centre and size and hands them over as a single part.
 */
#include "engine/physics/box_collider.h"

namespace engine {

void BoxCollider::SetCenter(Vec3 center) {
    center_ = center;
    GeometryChanged();
}

void BoxCollider::SetSize(Vec3 size) {
    size_ = size;
    GeometryChanged();
}

void BoxCollider::AppendParts(std::vector<ColliderPart>& out) const {
    ColliderPart part;
    part.kind = ColliderPart::Kind::Box;
    part.center = center_;
    // A size of (-2, 4, 1) gives (1, 2, 0.5).
    part.halfExtents = glm::abs(size_) * 0.5f;
    out.push_back(part);
}

}  // namespace engine
