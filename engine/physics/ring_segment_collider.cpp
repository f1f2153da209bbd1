#include "engine/physics/ring_segment_collider.h"

#include "engine/core/game_object.h"

namespace engine {

CompoundCollider& AddRingSegmentCollider(GameObject& go, const RingSegmentShape& shape) {
    // Built before the component exists, so a bad shape adds nothing.
    auto pieces = RingSegmentConvexPieces(shape, RingSegmentPieceCount(shape));
    auto& collider = go.AddComponent<CompoundCollider>();
    collider.SetPieces(std::move(pieces));
    return collider;
}

}  // namespace engine
