#pragma once
// An annular sector (one tile of a ring platform) and its split into convex prisms. Physics builds
// its compound colliders from these pieces and the renderer builds its mesh from the same arc, so
// what is seen is what is hit.
//
// The segment is centred on the rod axis (local origin): it spans the angles [-angle/2, +angle/2]
// measured from local +z towards +x (its forward axis points outward through the middle of the
// segment), radii [innerRadius, outerRadius] and heights [-height/2, +height/2].
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// The dimensions of one ring tile (see above for its placement).
struct RingSegmentShape {
    float innerRadius = 1.f;    ///< World units from the axis to the inner face; may be 0.
    float outerRadius = 2.f;    ///< World units from the axis to the outer face.
    float height = 0.3f;        ///< Thickness along local y, world units.
    float angleDegrees = 45.f;  ///< Arc covered, (0, 360].
};

/// Largest arc, in degrees, one convex piece covers when RingSegmentPieceCount chooses the count.
inline constexpr float kRingSegmentDegreesPerPiece = 10.f;

/// Local point at `angleDegrees` (from +z towards +x), `radius` and height `y`.
Vec3 RingSegmentPoint(float angleDegrees, float radius, float y);

/// Throws std::invalid_argument naming the bad field when `shape` is not a valid segment.
void ValidateRingSegmentShape(const RingSegmentShape& shape);

/// The segment cut into `piecesPerSegment` equal arcs (at least 1); each piece is the 8 corners of a
/// convex prism whose curved faces are replaced by chords. Throws std::invalid_argument on a bad shape.
std::vector<std::vector<Vec3>> RingSegmentConvexPieces(const RingSegmentShape& shape, int piecesPerSegment);

/// Number of pieces that keeps every piece within kRingSegmentDegreesPerPiece of arc (at least 1).
int RingSegmentPieceCount(const RingSegmentShape& shape);

}  // namespace engine
