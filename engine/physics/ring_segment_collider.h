#pragma once
// Ring segments as colliders: a segment is not convex, so it becomes a compound of convex prisms.
#include <memory>

#include "engine/core/ring_segment_geometry.h"
#include "engine/physics/compound_collider.h"

namespace engine {

class GameObject;

/// The convex pieces of `shape` (RingSegmentPieceCount of them), to share between the colliders
/// of every segment of that shape. Throws std::invalid_argument on a bad shape.
std::shared_ptr<const CompoundCollider::Pieces> MakeRingSegmentPieces(const RingSegmentShape& shape);

/// Adds a CompoundCollider holding the pieces of `shape` to `go` and returns it. Throws
/// std::invalid_argument on a bad shape, adding nothing.
CompoundCollider& AddRingSegmentCollider(GameObject& go, const RingSegmentShape& shape);
/// Adds a CompoundCollider holding `pieces` (from MakeRingSegmentPieces) to `go` and returns it.
CompoundCollider& AddRingSegmentCollider(GameObject& go,
                                         std::shared_ptr<const CompoundCollider::Pieces> pieces);

}  // namespace engine
