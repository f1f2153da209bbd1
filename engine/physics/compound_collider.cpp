#include "engine/physics/compound_collider.h"

#include <cmath>
#include <stdexcept>

namespace engine {

void CompoundCollider::SetPieces(std::vector<std::vector<Vec3>> convexPieces) {
    for (const auto& piece : convexPieces) {
        for (const Vec3& p : piece) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                throw std::invalid_argument("CompoundCollider::SetPieces: every point must be finite");
            }
        }
    }
    pieces_ = std::move(convexPieces);
    GeometryChanged();
}

void CompoundCollider::AppendParts(std::vector<ColliderPart>& out) const {
    for (const auto& piece : pieces_) {
        if (piece.empty()) continue;
        ColliderPart part;
        part.kind = ColliderPart::Kind::Hull;
        part.points = piece;
        out.push_back(std::move(part));
    }
}

}  // namespace engine
