#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/ring_segment_geometry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/convex_hull_collider.h"
#include "engine/physics/exact_ray.h"
#include "engine/physics/hull_shape.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/ring_segment_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::kAllLayers;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::Vec3;

class RaycastTest : public testing_support::PhysicsTest {
  protected:
    // Compares floats with EXPECT_EQ and no tolerance, so a batch must reach the same values as
    // the single cast, not merely close ones. Once both agree on hit or miss, testing a alone is
    // enough to read b. A failed ASSERT_EQ returns from this helper only; the calling loop goes on
    // to its next ray.
    static void ExpectSameHit(const std::optional<engine::RaycastHit>& a,
                              const std::optional<engine::RaycastHit>& b) {
        ASSERT_EQ(a.has_value(), b.has_value());
        if (!a) return;
        EXPECT_EQ(a->collider, b->collider);
        EXPECT_EQ(a->transform, b->transform);
        EXPECT_EQ(a->distance, b->distance);
        EXPECT_EQ(a->point, b->point);
        EXPECT_EQ(a->normal, b->normal);
    }
};

struct RayCase {
    const char* what;
    Vec3 origin;
    Vec3 direction;
    float length;
    // Bit n lets layer n through: 1 << 9 admits layer 9 alone, ~(1 << 8) all but layer 8.
    int mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // object name hit, "" for a miss
    float distance;        // checked when something is hit
};

// Runs one table twice over a single scene, first ray by ray against worked distances, then in
// batches against the single casts. The groups stand apart along x so that a downward ray meets
// its own group; Floor is the wide one, from x = -4 to 16, and lies under the column at x=0 too. A
// box centred at y=0 has its top at 0.5, hence 4.5 from an origin at y=5.
TEST_F(RaycastTest, TableOfRayCasts) {
    // Column at x=0: two boxes on different layers, the nearer one on layer 8.
    Box("Near8", Vec3(0, 0, 0), 8);
    Box("Far9", Vec3(0, -3, 0), 9);
    // Switched off one way or the other: never hit; the floor below them is.
    Box("Floor", Vec3(6, -5, 0), 0, nullptr, Vec3(20, 1, 20));
    Box("Disabled", Vec3(6, 0, 0)).GetComponent<engine::BoxCollider>()->SetEnabled(false);
    Box("Inactive", Vec3(9, 0, 0)).SetActive(false);
    // A 90 degree ring segment around +z centred at x=20, its top face at y=0.15.
    engine::GameObject& ring = engine::GameObject::Create("Ring");
    ring.transform().SetPosition(Vec3(20, 0, 0));
    // The arc reaches 45 degrees to each side of +z, so the table's ray at 40 degrees hits and the
    // one at 60 falls through. Half of the 0.3 thickness puts the top at 0.15, which is 4.85 below
    // y=5.
    engine::RingSegmentShape shape{1.f, 2.f, 0.3f, 90.f};
    engine::AddRingSegmentCollider(ring, shape);
    // A child placed at local +z (2 units) under a parent turned 90 degrees about y ends up at +x.
    engine::GameObject& turned = engine::GameObject::Create("Turned");
    turned.transform().SetPosition(Vec3(40, 0, 0));
    turned.transform().SetEulerAngles(Vec3(0, 90, 0));
    // The local position is set after parenting, so (0, 0, 2) is read in the parent's turned frame
    // and lands at world x = 42. The table also probes (40, 5, 2), where the box would be if the
    // parent's turn were lost.
    Box("TurnedChild", Vec3(0), 0, &turned.transform()).transform().SetLocalPosition(Vec3(0, 0, 2));
    // A trigger volume.
    Box("Trigger", Vec3(50, 0, 0)).GetComponent<engine::BoxCollider>()->SetTrigger(true);
    // A kinematic body whose children keep their own layers.
    engine::GameObject& root = engine::GameObject::Create("Root");
    root.transform().SetPosition(Vec3(60, 0, 0));
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    Box("RootTop8", Vec3(60, 0, 0), 8, &root.transform());
    Box("RootLow9", Vec3(60, -2, 0), 9, &root.transform());
    // One hull, a unit cube of points, at three scales: each has faces of its own size.
    for (const auto& [name, x, scale] :
         {std::tuple{"Hull1", 70.f, 1.f}, std::tuple{"Hull2", 80.f, 2.f}, std::tuple{"Hull05", 90.f, 0.5f}}) {
        engine::GameObject& hull = engine::GameObject::Create(name);
        hull.transform().SetPosition(Vec3(x, 0, 0));
        hull.transform().SetLocalScale(Vec3(scale));
        std::vector<Vec3> corners;
        // The bits of i choose the signs, bit 0 for x, bit 1 for y and bit 2 for z; i = 5 gives
        // (0.5, -0.5, 0.5). The three hulls get the same points and differ in the transform's
        // scale alone, which puts their tops at 0.5, 1 and 0.25.
        for (int i = 0; i < 8; ++i)
            corners.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        hull.AddComponent<engine::ConvexHullCollider>().SetPoints(corners);
    }

    const Vec3 down(0, -1, 0);
    const auto ignore = QueryTriggerInteraction::Ignore;
    const auto collide = QueryTriggerInteraction::Collide;
    const float inRing = 1.5f;
    // Some rows sit right on a boundary: a length of 4.5 just touches the face and counts as a
    // hit, 4.49 does not. The row with direction (0, -7, 0) shows that length and distance are
    // world units, not multiples of the direction. At x = 90.4 the ray passes the half-size hull,
    // which ends at 90.25, but would hit if the scale were ignored.
    const RayCase cases[] = {
        {"nearest of several", Vec3(0, 5, 0), down, 20, kAllLayers, ignore, "Near8", 4.5f},
        {"mask skips the nearer layer", Vec3(0, 5, 0), down, 20, 1 << 9, ignore, "Far9", 7.5f},
        {"mask with no layer present", Vec3(0, 5, 0), down, 20, 1 << 3, ignore, "", 0},
        {"all but layer 8 (the ball's kind of mask)", Vec3(0, 5, 0), down, 20, ~(1 << 8), ignore, "Far9",
         7.5f},
        {"length exactly at the surface", Vec3(0, 5, 0), down, 4.5f, kAllLayers, ignore, "Near8", 4.5f},
        {"length just short of the surface", Vec3(0, 5, 0), down, 4.49f, kAllLayers, ignore, "", 0},
        {"direction need not be unit", Vec3(0, 5, 0), Vec3(0, -7, 0), 20, kAllLayers, ignore, "Near8", 4.5f},
        {"upward ray from below", Vec3(0, -4, 0), Vec3(0, 1, 0), 20, kAllLayers, ignore, "Far9", 0.5f},
        {"disabled collider passes to the floor", Vec3(6, 5, 0), down, 20, kAllLayers, ignore, "Floor", 9.5f},
        {"inactive object passes to the floor", Vec3(9, 5, 0), down, 20, kAllLayers, ignore, "Floor", 9.5f},
        {"ring middle", Vec3(20, 5, inRing), down, 20, kAllLayers, ignore, "Ring", 4.85f},
        {"ring near its edge angle",
         Vec3(20 + 1.9f * std::sin(glm::radians(40.f)), 5, 1.9f * std::cos(glm::radians(40.f))), down, 20,
         kAllLayers, ignore, "Ring", 4.85f},
        {"ring gap beyond the arc",
         Vec3(20 + inRing * std::sin(glm::radians(60.f)), 5, inRing * std::cos(glm::radians(60.f))), down, 20,
         kAllLayers, ignore, "", 0},
        {"ring hole inside the inner radius", Vec3(20, 5, 0.5f), down, 20, kAllLayers, ignore, "", 0},
        {"ring behind the axis", Vec3(20, 5, -inRing), down, 20, kAllLayers, ignore, "", 0},
        {"child of a turned parent", Vec3(42, 5, 0), down, 20, kAllLayers, ignore, "TurnedChild", 4.5f},
        {"where the child would be unturned", Vec3(40, 5, 2), down, 20, kAllLayers, ignore, "", 0},
        {"trigger ignored", Vec3(50, 5, 0), down, 20, kAllLayers, ignore, "", 0},
        {"trigger when asked", Vec3(50, 5, 0), down, 20, kAllLayers, collide, "Trigger", 4.5f},
        {"compound child nearest", Vec3(60, 5, 0), down, 20, kAllLayers, ignore, "RootTop8", 4.5f},
        {"compound filtered by the child's layer", Vec3(60, 5, 0), down, 20, 1 << 9, ignore, "RootLow9",
         6.5f},
        {"hull at scale 1", Vec3(70, 5, 0), down, 20, kAllLayers, ignore, "Hull1", 4.5f},
        {"the same hull at scale 2", Vec3(80, 5, 0), down, 20, kAllLayers, ignore, "Hull2", 4.f},
        {"the same hull at scale 0.5", Vec3(90, 5, 0), down, 20, kAllLayers, ignore, "Hull05", 4.75f},
        {"beside the half-size hull", Vec3(90.4f, 5, 0), down, 20, kAllLayers, ignore, "", 0},
        {"zero length", Vec3(0, 5, 0), down, 0, kAllLayers, ignore, "", 0},
        {"zero direction", Vec3(0, 5, 0), Vec3(0), 20, kAllLayers, ignore, "", 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = Physics::Raycast(c.origin, c.direction, c.length, c.mask, c.triggers);
        if (std::string(c.expected).empty()) {
            // The message is streamed only when the expectation fails, that is when hit holds a
            // value, so hit->collider is not read on a miss.
            EXPECT_FALSE(hit.has_value()) << "hit " << hit->collider->gameObject().name();
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
        EXPECT_EQ(hit->transform, &hit->collider->transform());
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        const Vec3 dir = glm::normalize(c.direction);
        EXPECT_NEAR(glm::length(hit->point - (c.origin + dir * c.distance)), 0.f, 1e-4f);
        // Holds because the table's hitting rays run straight up or down onto level faces, so the
        // normal points exactly back along the ray. A slanting row would need its own expected
        // normal.
        EXPECT_NEAR(glm::dot(hit->normal, -dir), 1.f, 1e-4f);
    }

    // The same table cast together, a batch per mask and trigger choice, gives the same hits.
    for (const RayCase& batch : cases) {
        std::vector<engine::Ray> rays;
        std::vector<const RayCase*> of;
        for (const RayCase& c : cases) {
            // Each case in turn sets the mask and trigger choice and collects the cases that share
            // them, itself included, so a group of k cases is cast k times. The skipped cases make
            // batch and table indices differ, so of[i] keeps the case behind rays[i].
            if (c.mask != batch.mask || c.triggers != batch.triggers) continue;
            rays.push_back(engine::Ray{c.origin, c.direction, c.length});
            of.push_back(&c);
        }
        std::vector<std::optional<engine::RaycastHit>> hits(rays.size());
        Physics::RaycastMany(rays, hits, batch.mask, batch.triggers);
        for (std::size_t i = 0; i < rays.size(); ++i) {
            SCOPED_TRACE(std::string("together: ") + of[i]->what);
            ExpectSameHit(hits[i], Physics::Raycast(of[i]->origin, of[i]->direction, of[i]->length,
                                                    of[i]->mask, of[i]->triggers));
        }
    }
    std::vector<std::optional<engine::RaycastHit>> tooFew(1);
    const engine::Ray two[2] = {};
    EXPECT_THROW(Physics::RaycastMany(two, tooFew), std::invalid_argument);
}

TEST_F(RaycastTest, AFanOfRaysAroundATurnedColumnHitsWhatSeparateRaysHit) {
    // Twelve rings of tiles with gaps under a turned kinematic root, as a level is. Unturned, some
    // rays meet the shared edge of two tiles: both paths take the older collider.
    engine::GameObject& root = engine::GameObject::Create("Level");
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    for (int r = 0; r < 12; ++r) {
        engine::GameObject& stage = engine::GameObject::Create("Stage", &root.transform());
        stage.transform().SetLocalPosition(Vec3(0, -3.f * static_cast<float>(r), 0));
        stage.transform().SetLocalEulerAngles(Vec3(0, 37.f * static_cast<float>(r), 0));
        for (int t = 0; t < 16; ++t) {
            // Leaves out about one slot in five and moves the gaps back by one slot per stage:
            // stage 0 lacks tiles 0, 5, 10 and 15, stage 1 lacks 4, 9 and 14. A ray through a gap
            // can go on to a lower stage, so hits come from several depths.
            if ((t + r) % 5 == 0) continue;
            engine::GameObject& tile = engine::GameObject::Create("Tile", &stage.transform());
            tile.SetLayer(t % 4 == 0 ? 9 : 8);
            // The added half slot makes tile t cover 22.5 * t to 22.5 * (t + 1) degrees, so
            // neighbours meet edge to edge and 16 slots close the circle.
            tile.transform().SetLocalEulerAngles(Vec3(0, 22.5f * (static_cast<float>(t) + 0.5f), 0));
            engine::AddRingSegmentCollider(tile, engine::RingSegmentShape{0.95f, 2.25f, 0.38f, 22.5f});
        }
    }
    // The root turns between batches and moves the tiles with it, so what was gathered at one turn
    // must not answer for the next.
    for (float turn : {0.f, 13.f, 200.5f}) {
        root.transform().SetLocalEulerAngles(Vec3(0, turn, 0));
        for (float y : {1.f, -4.2f, -20.f}) {
            std::vector<engine::Ray> rays;
            for (int i = 0; i < 48; ++i) {
                // Steps of 7.5 degrees put each third ray on a multiple of 22.5, a tile edge on
                // the unturned stage 0. From y = 1 a length of 7.5 ends at -6.5, past the tops of
                // stages 0 to 2 at 0.19, -2.81 and -5.81.
                const float a = glm::radians(7.5f * static_cast<float>(i));
                rays.push_back(
                    engine::Ray{Vec3(1.6f * std::sin(a), y, 1.6f * std::cos(a)), Vec3(0, -1, 0), 7.5f});
            }
            std::vector<std::optional<engine::RaycastHit>> hits(rays.size());
            Physics::RaycastMany(rays, hits, ~(1 << 11));
            int hitCount = 0;
            for (std::size_t i = 0; i < rays.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "turn " << turn << " y " << y << " ray " << i);
                ExpectSameHit(hits[i], Physics::Raycast(rays[i].origin, rays[i].direction,
                                                        rays[i].maxDistance, ~(1 << 11)));
                hitCount += hits[i].has_value();
            }
            // Without a floor on the hits, two paths that both missed everything would pass the
            // comparisons.
            EXPECT_GT(hitCount, 24);

            // A second, smaller look at once (what the first gathered is reused), then another
            // after a tile it hit was switched off (gathered again).
            for (int round = 0; round < 2; ++round) {
                std::vector<engine::Ray> some;
                for (std::size_t i = 1; i < rays.size(); i += 5)
                    some.push_back(rays[i]);
                std::vector<std::optional<engine::RaycastHit>> again(some.size());
                Physics::RaycastMany(some, again, ~(1 << 11));
                for (std::size_t i = 0; i < some.size(); ++i) {
                    SCOPED_TRACE(testing::Message() << "second look, round " << round << " ray " << i);
                    ExpectSameHit(again[i], Physics::Raycast(some[i].origin, some[i].direction,
                                                             some[i].maxDistance, ~(1 << 11)));
                }
                // Done between the rounds, so round 1 casts the same rays with that tile gone and
                // must find what lies beneath it, or nothing. The tile stays off for the later
                // heights and turns as well.
                if (round == 0 && again[0]) again[0]->collider->gameObject().SetActive(false);
            }
        }
    }
}

TEST_F(RaycastTest, KeptPiecesAnswerAsTheTreeDoesAfterStagesAreTaken) {
    // A turned column as a level is; rays cast one by one before anything is gathered go down the
    // compound's tree, the reference for what a batch finds among the pieces it gathers and keeps.
    engine::GameObject& root = engine::GameObject::Create("Level");
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    std::vector<engine::GameObject*> stages;
    for (int r = 0; r < 12; ++r) {
        engine::GameObject& stage = engine::GameObject::Create("Stage", &root.transform());
        stage.transform().SetLocalPosition(Vec3(0, -3.f * static_cast<float>(r), 0));
        stage.transform().SetLocalEulerAngles(Vec3(0, 29.f * static_cast<float>(r), 0));
        for (int t = 0; t < 16; ++t) {
            if ((t * 7 + r) % 6 == 0) continue;
            engine::GameObject& tile = engine::GameObject::Create("Tile", &stage.transform());
            tile.transform().SetLocalEulerAngles(Vec3(0, 22.5f * (static_cast<float>(t) + 0.5f), 0));
            engine::AddRingSegmentCollider(tile, engine::RingSegmentShape{0.95f, 2.25f, 0.38f, 22.5f});
        }
        stages.push_back(&stage);
    }
    root.transform().SetLocalEulerAngles(Vec3(0, 13.f, 0));
    // Straight down around the rod (each within one cell of the batch's grid) and slanting
    // across it (over many cells).
    std::vector<engine::Ray> rays;
    for (int i = 0; i < 48; ++i) {
        const float a = glm::radians(7.5f * static_cast<float>(i));
        const Vec3 around(std::sin(a), 0, std::cos(a));
        rays.push_back(engine::Ray{around * 1.6f + Vec3(0, 1, 0), Vec3(0, -1, 0), 7.5f});
        // Starts near the outer rim and heads inward and down, across the axis to the far side.
        // This direction is about 1.28 long, not 1.
        rays.push_back(
            engine::Ray{around * 2.2f + Vec3(0, 0.5f, 0), Vec3(-around.x, -0.8f, -around.z), 7.5f});
    }
    auto oneByOne = [&] {
        std::vector<std::optional<engine::RaycastHit>> hits;
        for (const engine::Ray& ray : rays)
            hits.push_back(Physics::Raycast(ray.origin, ray.direction, ray.maxDistance));
        return hits;
    };
    auto together = [&] {
        std::vector<std::optional<engine::RaycastHit>> hits(rays.size());
        Physics::RaycastMany(rays, hits);
        return hits;
    };
    auto expectSame = [&](const std::vector<std::optional<engine::RaycastHit>>& got,
                          const std::vector<std::optional<engine::RaycastHit>>& want, const char* what) {
        for (std::size_t i = 0; i < rays.size(); ++i) {
            SCOPED_TRACE(testing::Message() << what << ", ray " << i);
            ExpectSameHit(got[i], want[i]);
        }
    };
    // Has to run before the first batch, while nothing is gathered, or it would not be an
    // independent reference. Its hits can still be compared at the end because the stages are
    // switched off and not destroyed, which keeps the collider pointers valid.
    const auto before = oneByOne();
    expectSame(together(), before, "gathered");

    // Two stages taken: their pieces leave the kept ones, the rest stay gathered.
    stages[0]->SetActive(false);
    stages[2]->SetActive(false);
    const auto kept = together();
    const auto keptOneByOne = oneByOne();  // short of what was gathered: the kept pieces too
    // A batch far down the column gathers there; the rays one by one go down the tree again.
    std::vector<engine::Ray> low(rays.begin(), rays.begin() + 8);
    for (engine::Ray& ray : low)
        ray.origin.y -= 28.f;
    std::vector<std::optional<engine::RaycastHit>> lowHits(low.size());
    // These hits are not compared; the batch is cast for its effect on what is gathered. Moved
    // above keptOneByOne or below after, it would leave one of the two single-cast routes
    // untested.
    Physics::RaycastMany(low, lowHits);
    const auto after = oneByOne();
    expectSame(kept, after, "kept after the take");
    expectSame(keptOneByOne, after, "one by one after the take");
    int changed = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        if (after[i]) {
            const engine::Transform* stage = after[i]->transform->parent();
            EXPECT_NE(stage, &stages[0]->transform());
            EXPECT_NE(stage, &stages[2]->transform());
        }
        // A ray counts if it missed in either list or met another collider. More than 24 of the 96
        // must count, or taking the stages would have shown little.
        changed += !before[i] || !after[i] || before[i]->collider != after[i]->collider;
    }
    EXPECT_GT(changed, 24);
}

TEST_F(RaycastTest, RaysAlongYAnswerFromTheirSectorAsTheTreeDoes) {
    // A batch answers a ray straight up or down, away from the axis, from the pieces whose angles
    // round the axis reach its sector. Pieces of every kind: ring tiles in rings (one across the
    // +z axis, where the angles wrap), wedges from the axis, a tile off the axis, a tilted one, a
    // box, a hull round the axis; rays on the shared edges of tiles and pieces, either side of +z, at the
    // axis and near it, going down and up. The reference is each ray alone before anything is gathered (down
    // the compound's tree); the same rays alone again after the batch answer from its pieces.
    const engine::RingSegmentShape ring{0.95f, 2.25f, 0.38f, 22.5f};
    auto build = [&](float turn) -> engine::GameObject& {
        engine::GameObject& root = engine::GameObject::Create("Level");
        root.AddComponent<engine::Rigidbody>().SetKinematic(true);
        root.transform().SetLocalEulerAngles(Vec3(0, turn, 0));
        for (int r = 0; r < 6; ++r) {
            engine::GameObject& stage = engine::GameObject::Create("Stage", &root.transform());
            stage.transform().SetLocalPosition(Vec3(0, -3.f * static_cast<float>(r), 0));
            stage.transform().SetLocalEulerAngles(Vec3(0, 41.f * static_cast<float>(r), 0));
            for (int t = 0; t < 16; ++t) {
                if ((t * 5 + r) % 7 == 3) continue;
                engine::GameObject& tile = engine::GameObject::Create("Tile", &stage.transform());
                tile.SetLayer(t % 3 == 0 ? 9 : 8);
                // Stage 0's first tile is centred on +z: its middle piece spans the wrap of the angles.
                tile.transform().SetLocalEulerAngles(Vec3(0, 22.5f * static_cast<float>(t), 0));
                engine::AddRingSegmentCollider(tile, ring);
            }
        }
        engine::GameObject& off = engine::GameObject::Create("Off", &root.transform());
        off.transform().SetLocalPosition(Vec3(0.7f, -1.2f, -0.4f));
        off.transform().SetLocalEulerAngles(Vec3(0, 200.f, 0));
        engine::AddRingSegmentCollider(off, ring);
        // Wedges from the axis out: their pieces have points on it.
        for (int t = 0; t < 3; ++t) {
            engine::GameObject& wedge = engine::GameObject::Create("Wedge", &root.transform());
            wedge.transform().SetLocalPosition(Vec3(0, -11.8f, 0));
            wedge.transform().SetLocalEulerAngles(Vec3(0, 97.f * static_cast<float>(t), 0));
            engine::AddRingSegmentCollider(wedge, engine::RingSegmentShape{0.f, 2.25f, 0.38f, 22.5f});
        }
        engine::GameObject& tilted = engine::GameObject::Create("Tilted", &root.transform());
        tilted.transform().SetLocalPosition(Vec3(0, -7.5f, 0));
        tilted.transform().SetLocalEulerAngles(Vec3(9.f, 100.f, 0));
        engine::AddRingSegmentCollider(tilted, ring);
        Box("Box", Vec3(0), 0, &root.transform(), Vec3(0.8f, 0.3f, 0.8f))
            .transform()
            .SetLocalPosition(Vec3(-1.3f, -10.4f, 0.6f));
        engine::GameObject& hub = engine::GameObject::Create("Hub", &root.transform());
        hub.transform().SetLocalPosition(Vec3(0, -13.f, 0));
        std::vector<Vec3> hubPoints;
        for (int k = 0; k < 6; ++k) {
            const float a = glm::radians(60.f * static_cast<float>(k));
            for (float y : {-0.2f, 0.2f})
                hubPoints.push_back(Vec3(2.f * std::sin(a), y, 2.f * std::cos(a)));
        }
        hub.AddComponent<engine::ConvexHullCollider>().SetPoints(hubPoints);
        return root;
    };

    std::vector<engine::Ray> rays;
    // Every 3.75 degrees puts rays on the edges of tiles and of their pieces (at odd multiples
    // of 3.75 degrees from +z) and through their middles.
    for (float radius : {1.6f, 1.f, 2.2f, 0.3f}) {
        for (int i = 0; i < 96; ++i) {
            const float a = glm::radians(3.75f * static_cast<float>(i) + (radius == 0.3f ? 1.f : 0.f));
            const Vec3 at(radius * std::sin(a), 1.f, radius * std::cos(a));
            rays.push_back(engine::Ray{at, Vec3(0, -1, 0), 16.f});
            rays.push_back(engine::Ray{at - Vec3(0, 11.f, 0), Vec3(0, 1, 0), 12.f});
        }
    }
    for (float x : {0.f, 1e-6f, -1e-6f, 0.004f, -0.004f}) {
        for (float z : {0.f, 1.6f, -1.6f, 0.004f}) {
            rays.push_back(engine::Ray{Vec3(x, 1.f, z), Vec3(0, -1, 0), 16.f});
            rays.push_back(engine::Ray{Vec3(x, -14.f, z), Vec3(0, 1, 0), 16.f});
        }
    }
    for (float turn : {0.f, 3.75f, 133.f}) {
        engine::GameObject& level = build(turn);
        std::vector<std::optional<engine::RaycastHit>> alone;
        for (const engine::Ray& ray : rays)
            alone.push_back(Physics::Raycast(ray.origin, ray.direction, ray.maxDistance));
        std::vector<std::optional<engine::RaycastHit>> together(rays.size());
        Physics::RaycastMany(rays, together);
        int hits = 0, wedgeHits = 0;
        for (std::size_t i = 0; i < rays.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "turn " << turn << ", ray " << i);
            ExpectSameHit(together[i], alone[i]);
            ExpectSameHit(Physics::Raycast(rays[i].origin, rays[i].direction, rays[i].maxDistance), alone[i]);
            hits += alone[i].has_value();
            wedgeHits += alone[i] && alone[i]->collider->gameObject().name() == "Wedge";
        }
        EXPECT_GT(wedgeHits, 0);
        EXPECT_GT(hits, static_cast<int>(rays.size() / 2));
        EXPECT_LT(hits, static_cast<int>(rays.size()));
        engine().world().DestroyImmediate(&level);
    }
}

// Sweeps downward rays over a grid of angles and radii and sorts each into surely inside, surely
// outside or a thin band between, where hit and miss both pass.
TEST_F(RaycastTest, RingSegmentHitsStayInsideTheSegment) {
    engine::GameObject& ring = engine::GameObject::Create("Ring");
    engine::RingSegmentShape shape{1.2f, 2.5f, 0.4f, 45.f};
    engine::AddRingSegmentCollider(ring, shape);
    int hits = 0;
    for (int a = -40; a <= 40; a += 2) {
        for (float r = 0.2f; r < 3.f; r += 0.1f) {
            const float degrees = static_cast<float>(a);
            const Vec3 o(r * std::sin(glm::radians(degrees)), 3, r * std::cos(glm::radians(degrees)));
            const auto hit = Physics::Raycast(o, Vec3(0, -1, 0), 10);
            // The outer rim is built of flat chords, which dip inside the circle between their
            // corners. Three pieces of 15 degrees would dip to 2.5 * cos(7.5 degrees) = 2.479, and
            // more pieces dip less, so a ray below that radius must hit. The angles are even, so
            // 22 is the last one inside and 24 the first one outside.
            const bool inside =
                std::abs(a) <= 22 && r >= 1.2f && r <= 2.5f * std::cos(glm::radians(22.5f / 3.f));
            const bool outside = std::abs(a) > 23 || r < 1.19f || r > 2.5f;
            if (hit) {
                ++hits;
                EXPECT_FALSE(outside) << "angle " << a << " radius " << r;
                EXPECT_NEAR(hit->point.y, 0.2f, 1e-4f);
            } else {
                EXPECT_FALSE(inside) << "angle " << a << " radius " << r;
            }
        }
    }
    EXPECT_GT(hits, 100);
}

TEST(ExactRayTest, ASegmentAlongYMeetsAHullsFacesAsAnyOtherSegmentDoes) {
    // The faces of ring pieces, straight and turned; segments along y (upwards and downwards,
    // from above, inside and below, on the faces' edges too) through the general test and the
    // one for segments along y: the same answer to the bit.
    using engine::physics_detail::HullShape;
    using engine::physics_detail::RayHullFaces;
    const auto pieces =
        engine::RingSegmentConvexPieces(engine::RingSegmentShape{0.95f, 2.25f, 0.38f, 22.5f}, 2);
    int hits = 0;
    for (const auto& piece : pieces) {
        for (const float turn : {0.f, 37.f, 211.5f}) {
            HullShape hull;
            const glm::quat q = glm::angleAxis(glm::radians(turn), Vec3(0, 1, 0));
            for (const Vec3& p : piece) {
                const Vec3 r = q * p;
                // Passing false skips the bounds update for each point, so recalcLocalAabb has to
                // follow the loop. BuildPlanes comes after it, when the points are complete.
                hull.addPoint(btVector3(r.x, r.y, r.z), false);
            }
            hull.recalcLocalAabb();
            hull.BuildPlanes();
            ASSERT_GE(hull.planes().size(), 6u);
            for (float x = -2.5f; x <= 2.5f; x += 0.125f) {
                for (float z = -2.5f; z <= 2.5f; z += 0.125f) {
                    // Start and end heights: right through from above, from the level of one flat
                    // face to the other (0.38 / 2 = 0.19), from mid-height down, and from below
                    // up. The step of 0.125 is exact in binary and gives 41 values a side, so 41 *
                    // 41 * 4 heights * 2 pieces * 3 turns = 40344 segments.
                    for (const auto& [y0, y1] : {std::pair{1.f, -1.f}, std::pair{0.19f, -0.19f},
                                                 std::pair{0.f, -2.f}, std::pair{-1.f, 1.f}}) {
                        const btVector3 a(x, y0, z), b(x, y1, z);
                        const btVector3 d = b - a;
                        btScalar upright = -1, general = -1;
                        btVector3 uprightNormal(0, 0, 0), generalNormal(0, 0, 0);
                        const bool u = RayHullFaces<true>(hull, a, d, 1, upright, uprightNormal);
                        const bool g = RayHullFaces<false>(hull, a, d, 1, general, generalNormal);
                        ASSERT_EQ(u, g) << "x " << x << " z " << z << " y " << y0;
                        if (!u) continue;
                        ++hits;
                        // bit_cast needs btScalar to be a 32-bit float and would not compile with
                        // a double. The normals below are compared with ==, for which 0 and -0 are
                        // equal.
                        EXPECT_EQ(std::bit_cast<std::uint32_t>(upright),
                                  std::bit_cast<std::uint32_t>(general));
                        for (int k = 0; k < 3; ++k)
                            EXPECT_EQ(uprightNormal[k], generalNormal[k]);
                    }
                }
            }
        }
    }
    EXPECT_GT(hits, 300);  // of some 40,000 segments, most beside the small pieces
}

TEST(UnitNormalTest, GivesNormalizeOrZeroOfEveryNormalInTurn) {
    // Repeats, changes, signed zeros, a zero vector and NaN: each answer is NormalizeOrZero's.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vec3> normals{{0, 1, 0},    {0, 1, 0},     {0.f, 2.f, -0.f}, {0, 1, 0},       {3, 4, 0},
                                    {3, 4, 0},    {0, 0, 0},     {0, 0, 0},        {nan, nan, nan}, {0, 1, 0},
                                    {-0.f, 1, 0}, {1e-7f, 0, 0}, {0, -1, 0}};
    // One object takes the whole list, so an answer wrongly carried over from an earlier normal
    // shows up. The sharp case is {-0.f, 1, 0} right after {0, 1, 0}: the two are equal under ==
    // but differ in the sign bit of x.
    engine::physics_detail::UnitNormal unit;
    for (std::size_t i = 0; i < normals.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "normal " << i);
        const Vec3 want = engine::NormalizeOrZero(normals[i]);
        const Vec3 got = unit.Of(normals[i]);
        // NaN does not equal itself, so == would fail on the NaN entry, and it would let a lost
        // sign of zero pass. Comparing bits avoids both.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got[k]), std::bit_cast<std::uint32_t>(want[k]));
    }
}

}  // namespace
