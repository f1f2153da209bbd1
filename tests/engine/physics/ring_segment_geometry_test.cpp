/*
 * Checks the convex pieces a ring segment is cut into: where their corners lie, how many an arc
 * gets and which shapes are refused. Angles run from +z towards +x and are centred on +z, so an
 * arc of 45 degrees spans -22.5 to 22.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/ring_segment_geometry.h"

namespace {

using engine::RingSegmentShape;

TEST(RingSegmentGeometryTest, PiecesTileTheArcEdgeToEdge) {
    const RingSegmentShape shape{1.f, 2.f, 0.3f, 45.f};
    EXPECT_EQ(engine::RingSegmentPieceCount(shape), 5);
    const auto pieces = engine::RingSegmentConvexPieces(shape, 5);
    ASSERT_EQ(pieces.size(), 5u);
    float lo = 1e9f, hi = -1e9f;
    for (const auto& piece : pieces) {
        ASSERT_EQ(piece.size(), 8u);
        for (const auto& p : piece) {
            const float r = std::hypot(p.x, p.z);
            EXPECT_TRUE(std::abs(r - 1.f) < 1e-5f || std::abs(r - 2.f) < 1e-5f);
            EXPECT_NEAR(std::abs(p.y), 0.15f, 1e-6f);
            const float a = glm::degrees(std::atan2(p.x, p.z));
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
    }
    EXPECT_NEAR(lo, -22.5f, 1e-4f);
    EXPECT_NEAR(hi, 22.5f, 1e-4f);
    // Neighbouring pieces share their edge exactly.
    for (std::size_t i = 1; i < pieces.size(); ++i)
        EXPECT_EQ(pieces[i][0], pieces[i - 1][2]);
}

TEST(RingSegmentGeometryTest, PieceCountsAndBadShapes) {
    // One piece for each started 10 degrees: 10 gives 1, 10.5 gives 2.
    EXPECT_EQ(engine::RingSegmentPieceCount({1, 2, 0.3f, 10.f}), 1);
    EXPECT_EQ(engine::RingSegmentPieceCount({1, 2, 0.3f, 10.5f}), 2);
    EXPECT_EQ(engine::RingSegmentPieceCount({1, 2, 0.3f, 360.f}), 36);
    // An inner radius of 0 is a valid shape, and a requested count of 0 still yields one piece.
    EXPECT_EQ(engine::RingSegmentConvexPieces({0, 2, 0.3f, 30.f}, 0).size(), 1u);
    // The last entry matters for how a check is written: comparisons such as outer <= inner are
    // false for NaN.
    const RingSegmentShape bad[] = {{2, 1, 0.3f, 45}, {-1, 2, 0.3f, 45}, {1, 2, 0, 45},
                                    {1, 2, 0.3f, 0},  {1, 2, 0.3f, 400}, {1, std::nanf(""), 0.3f, 45}};
    for (const auto& s : bad)
        EXPECT_THROW(engine::RingSegmentConvexPieces(s, 3), std::invalid_argument);
}

}  // namespace
