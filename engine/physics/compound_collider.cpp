/*
 * Holds a set of convex pieces, owned or shared between colliders, and turns each into a hull
 * part; new pieces are checked before they replace the old.
 */
#include "engine/physics/compound_collider.h"

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {
void CheckFinite(const CompoundCollider::Pieces& pieces) {
    for (const auto& piece : pieces) {
        for (const Vec3& p : piece) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                throw std::invalid_argument("CompoundCollider::SetPieces: every point must be finite");
            }
        }
    }
}
}  // namespace

void CompoundCollider::SetPieces(Pieces convexPieces) {
    // Checked before pieces_ is touched, so a throw changes nothing.
    CheckFinite(convexPieces);
    pieces_ = std::make_shared<const Pieces>(std::move(convexPieces));
    GeometryChanged();
}

void CompoundCollider::SetSharedPieces(std::shared_ptr<const Pieces> convexPieces) {
    // Null is accepted and leaves the collider without pieces.
    if (convexPieces) CheckFinite(*convexPieces);
    pieces_ = std::move(convexPieces);
    GeometryChanged();
}

const CompoundCollider::Pieces& CompoundCollider::pieces() const {
    // Gives the returned reference something lasting to refer to when no pieces are set.
    static const Pieces none;
    return pieces_ ? *pieces_ : none;
}

void CompoundCollider::AppendParts(std::vector<ColliderPart>& out) const {
    for (const auto& piece : pieces()) {
        if (piece.empty()) continue;
        ColliderPart part;
        part.kind = ColliderPart::Kind::Hull;
        // Only a view of the points, valid while this set of pieces lives.
        part.points = piece;
        out.push_back(part);
    }
}

}  // namespace engine
