#pragma once
// Ring segments as colliders: a segment is not convex, so it becomes a compound of convex prisms.
#include "engine/core/ring_segment_geometry.h"
#include "engine/physics/compound_collider.h"

namespace engine {

class GameObject;

/// Adds a CompoundCollider holding the pieces of `shape` (RingSegmentPieceCount of them) to `go`
/// and returns it. Throws std::invalid_argument on a bad shape, adding nothing.
CompoundCollider& AddRingSegmentCollider(GameObject& go, const RingSegmentShape& shape);

}  // namespace engine
