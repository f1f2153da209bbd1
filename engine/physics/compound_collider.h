#pragma once
// A non-convex collider made of convex pieces (each a point set whose hull is one piece). Ray hits
// on any piece report this collider. Colliders of the same geometry (many copies of one shape) can share
// one set of pieces; the physics world then also shares their Bullet shapes.
#include <memory>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

/// A collider of many convex pieces (a curved solid split into prisms).
class CompoundCollider : public Collider {
  public:
    /// Each piece is the points of one convex hull, local units.
    using Pieces = std::vector<std::vector<Vec3>>;

    /// Replaces the pieces, local units. Non-finite points are refused with an
    /// std::invalid_argument and the previous pieces stay.
    void SetPieces(Pieces convexPieces);
    /// Uses pieces shared with other colliders (never changed afterwards); refused like SetPieces.
    void SetSharedPieces(std::shared_ptr<const Pieces> convexPieces);
    /// The pieces in use (empty until set).
    const Pieces& pieces() const;

    /// One hull part per piece.
    void AppendParts(std::vector<ColliderPart>& out) const override;
    /// The pieces in use (set pieces are never changed, only replaced).
    std::shared_ptr<const void> SharedParts() const override { return pieces_; }
    /// See SharedParts.
    const void* SharedPartsAddress() const override { return pieces_.get(); }

  private:
    std::shared_ptr<const Pieces> pieces_;
};

}  // namespace engine
