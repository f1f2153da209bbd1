#include "engine/physics/compound_collider.h"

#include <cmath>
#include <memory>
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
    // Shared pieces never change, and the same set is given to collider after collider: the set
    // checked last is not checked again. The weak handle keeps its control block, so no later
    // set can be mistaken for it.
    thread_local std::weak_ptr<const Pieces> checked;
    thread_local const Pieces* checkedData = nullptr;
    const bool same = convexPieces && convexPieces.get() == checkedData && !checked.expired() &&
                      !checked.owner_before(convexPieces) && !convexPieces.owner_before(checked);
    if (convexPieces && !same) {
        CheckFinite(*convexPieces);
        checked = convexPieces;
        checkedData = convexPieces.get();
    }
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
