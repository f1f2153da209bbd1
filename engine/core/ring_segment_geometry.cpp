/*
 * Turns a ring segment's dimensions into corner points for its convex pieces. The shape is checked
 * first, then its arc, centred on local +z, is cut at equal angles and each slice yields eight
 * corners. The piece count is worked out separately, and callers pass it in themselves.
 */
#include "engine/core/ring_segment_geometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

// Angle 0 gives (0, y, radius) and 90 gives (radius, y, 0), up to rounding.
Vec3 RingSegmentPoint(float angleDegrees, float radius, float y) {
    const float a = glm::radians(angleDegrees);
    return Vec3(radius * std::sin(a), y, radius * std::cos(a));
}

void ValidateRingSegmentShape(const RingSegmentShape& s) {
    auto fail = [&](const std::string& what) {
        throw std::invalid_argument("RingSegmentShape: " + what + " (inner " + std::to_string(s.innerRadius) +
                                    ", outer " + std::to_string(s.outerRadius) + ", height " +
                                    std::to_string(s.height) + ", angle " + std::to_string(s.angleDegrees) +
                                    ")");
    };
    // Checked first because a NaN makes the comparisons below false and would pass them.
    if (!std::isfinite(s.innerRadius) || !std::isfinite(s.outerRadius) || !std::isfinite(s.height) ||
        !std::isfinite(s.angleDegrees)) {
        fail("every field must be a finite number");
    }
    if (s.innerRadius < 0.f) fail("innerRadius must not be negative");
    if (s.outerRadius <= s.innerRadius) fail("outerRadius must be greater than innerRadius");
    if (s.height <= 0.f) fail("height must be positive");
    if (s.angleDegrees <= 0.f || s.angleDegrees > 360.f) fail("angleDegrees must lie in (0, 360]");
}

std::vector<std::vector<Vec3>> RingSegmentConvexPieces(const RingSegmentShape& shape, int piecesPerSegment) {
    ValidateRingSegmentShape(shape);
    const int n = std::max(1, piecesPerSegment);
    const float step = shape.angleDegrees / static_cast<float>(n);
    // For 45 degrees in 3 pieces the step is 15 and the edges fall at -22.5, -7.5, 7.5 and 22.5.
    const float start = -shape.angleDegrees * 0.5f;
    const float halfHeight = shape.height * 0.5f;
    std::vector<std::vector<Vec3>> pieces;
    pieces.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a0 = start + step * static_cast<float>(i);
        // The last edge is computed from the end angle itself so the pieces close the arc exactly.
        const float a1 = i + 1 == n ? -start : start + step * static_cast<float>(i + 1);
        std::vector<Vec3> corners;
        corners.reserve(8);
        // Corner order is inner before outer, then a0 before a1, then bottom before top.
        for (const float radius : {shape.innerRadius, shape.outerRadius}) {
            for (const float angle : {a0, a1}) {
                for (const float y : {-halfHeight, halfHeight})
                    corners.push_back(RingSegmentPoint(angle, radius, y));
            }
        }
        pieces.push_back(std::move(corners));
    }
    return pieces;
}

int RingSegmentPieceCount(const RingSegmentShape& shape) {
    // Written as a negation so that NaN also gives 1; nothing is thrown here.
    if (!(shape.angleDegrees > 0.f)) return 1;
    // 45 degrees gives ceil(4.4999) = 5 pieces of 9 degrees; the small subtraction keeps a
    // quotient just above a whole number from adding a piece.
    return std::max(1, static_cast<int>(std::ceil(shape.angleDegrees / kRingSegmentDegreesPerPiece - 1e-4f)));
}

}  // namespace engine
