#pragma once
// A non-convex collider made of convex pieces (each a point set whose hull is one piece). Ray hits
// on any piece report this collider.
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class CompoundCollider : public Collider {
  public:
    /// Replaces the pieces, local units. Non-finite points are refused with an
    /// std::invalid_argument and the previous pieces stay.
    void SetPieces(std::vector<std::vector<Vec3>> convexPieces);
    const std::vector<std::vector<Vec3>>& pieces() const { return pieces_; }

    void AppendParts(std::vector<ColliderPart>& out) const override;

  private:
    std::vector<std::vector<Vec3>> pieces_;
};

}  // namespace engine
