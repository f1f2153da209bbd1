/*
 * Turns a ring segment shape into convex pieces and adds them to an object as one compound
 * collider. The pieces are const and reference-counted, so one set made up front can serve many
 * objects, while passing a shape builds a new set per call.
 */
#include "engine/physics/ring_segment_collider.h"

#include "engine/core/game_object.h"

namespace engine {

std::shared_ptr<const CompoundCollider::Pieces> MakeRingSegmentPieces(const RingSegmentShape& shape) {
    return std::make_shared<const CompoundCollider::Pieces>(
        RingSegmentConvexPieces(shape, RingSegmentPieceCount(shape)));
}

CompoundCollider& AddRingSegmentCollider(GameObject& go, const RingSegmentShape& shape) {
    // Built before the component exists, so a bad shape adds nothing.
    return AddRingSegmentCollider(go, MakeRingSegmentPieces(shape));
}

CompoundCollider& AddRingSegmentCollider(GameObject& go,
                                         std::shared_ptr<const CompoundCollider::Pieces> pieces) {
    auto& collider = go.AddComponent<CompoundCollider>();
    collider.SetSharedPieces(std::move(pieces));
    return collider;
}

}  // namespace engine
