// The upside-down bounce: reversed gravity, the upward ray against platform tiles only, the
// bounce law and the trigger log line.
#include <gmock/gmock.h>

#include <algorithm>

#include "engine/core/lifetime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "game/gameplay/layers.h"
#include "game/gameplay/tile_strip/bounce_test.h"
#include "tests/game/tile_strip_fixture.h"

namespace {

using engine::Vec3;

// Drives a BounceTest component one frame at a time under box tiles and checks its height, its
// velocity and the colliders it reports. Ceiling and Ball build the scene, and Ball also
// subscribes a listener that records each bounce in hits_. Gravity works in reverse on the ball: a
// negative value lifts it towards the tiles and a positive one pulls it down. Tests that build
// several scenes in a loop destroy the tile and the ball after each case, so that nothing is left
// to affect the next one.
constexpr float kSize = 0.25f;
// The expected velocities take one frame to be one step of this length. At a gravity of -26 a step
// adds 26 / 60, about 0.433.
constexpr float kDt = 1.f / 60.f;

class BounceTestTest : public testing_support::TileStripTest {
  protected:
    /// A tile 0.2 thick and 2 wide whose underside is at `underside`.
    engine::GameObject& Ceiling(float underside, int layer = Layer::Platform) {
        engine::GameObject& tile = engine::GameObject::Create("Tile");
        tile.SetLayer(layer);
        // The centre is half the thickness above the underside: Ceiling(3) fills the heights from
        // 3.0 to 3.2.
        tile.transform().SetPosition(Vec3(0.f, underside + 0.1f, 0.f));
        tile.AddComponent<engine::BoxCollider>().SetSize(Vec3(2.f, 0.2f, 2.f));
        return tile;
    }
    BounceTest& Ball(float y = 0.f) {
        engine::GameObject& ball = engine::GameObject::Create("Ball");
        ball.SetLayer(Layer::IgnoredByBall);
        ball.transform().SetPosition(Vec3(0.f, y, 0.f));
        BounceTest& bounce = ball.AddComponent<BounceTest>(kSize);
        // Subscribed here, before a test can add its own listener, and kept in the fixture so that
        // the subscription outlasts this call.
        bounces_ += bounce.Bounced.Subscribe([this](engine::Collider& c) { hits_.push_back(&c); });
        return bounce;
    }
    static float Y(const BounceTest& b) { return b.transform().position().y; }

    // Colliders in the order they were hit, not owned. A pointer dangles once its tile is
    // destroyed, so a loop over several tiles has to clear the list.
    std::vector<engine::Collider*> hits_;
    engine::SubscriptionSet bounces_;
};

TEST_F(BounceTestTest, AtOrBelowZeroVelocityItCastsNoRayEvenWithATileWithinReach) {
    struct Case {
        const char* what;
        float gravityY;
    };
    // A tile 0.005 above the ball's top: any ray it cast (at least 0.01 long) would hit it.
    for (const Case c : {Case{"no gravity: it stays at rest", 0.f}, Case{"upward gravity: it falls", 26.f}}) {
        SCOPED_TRACE(c.what);
        engine::Physics::SetGravity(Vec3(0.f, c.gravityY, 0.f));
        engine::GameObject& tile = Ceiling(kSize + 0.005f);
        BounceTest& ball = Ball();
        for (int step = 0; step < 20; ++step) {
            RunFrames(1);
            EXPECT_LE(ball.Velocity(), 0.f);
        }
        EXPECT_TRUE(hits_.empty());
        EXPECT_LE(Y(ball), 0.f);
        engine::DestroyImmediate(ball.gameObject());
        engine::DestroyImmediate(tile);
    }
}

TEST_F(BounceTestTest, AtRestItSpeedsUpUpwardsFirstAndBouncesOnceItRises) {
    engine::Physics::SetGravity(Vec3(0.f, -26.f, 0.f));
    Ceiling(kSize + 0.005f);
    BounceTest& ball = Ball();
    RunFrames(1);
    EXPECT_TRUE(hits_.empty()) << "the first step starts at rest: no ray";
    EXPECT_NEAR(ball.Velocity(), 26.f * kDt, 1e-5);
    // At 0.433 a step covers about 0.0072, more than the gap of 0.005, so this is the step in
    // which the tile comes within reach.
    RunFrames(1);
    EXPECT_EQ(hits_.size(), 1u);
    EXPECT_LE(Y(ball) + kSize, kSize + 0.005f);
}

TEST_F(BounceTestTest, ItFallsUpAndBouncesOffATileUndersideByTheReversedLaw) {
    engine::Physics::SetGravity(Vec3(0.f, -26.f, 0.f));
    const float underside = 3.f;
    engine::GameObject& tile = Ceiling(underside);
    BounceTest& ball = Ball();

    float before = 0.f, highest = 0.f;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Updated before the check for a hit, so the height in the step of the bounce counts
            // as well.
            highest = std::max(highest, Y(ball));
            if (!hits_.empty()) return true;
            // Not reached in the step that bounces, so it keeps the velocity from the end of the
            // step before, which the bounce law starts from.
            before = ball.Velocity();
            return false;
        },
        120));
    ASSERT_EQ(hits_.size(), 1u);
    EXPECT_EQ(hits_.front(), tile.GetComponent<engine::Collider>());
    // Bounce: −v − g·dt; then the step's reversed-gravity update adds −g·dt again.
    EXPECT_NEAR(ball.Velocity(), -before + 2.f * 26.f * kDt, 1e-4);
    // With 12 before the bounce the result is about -12 + 0.867 = -11.133, so the ball moves away
    // from the tile and casts no ray until gravity has turned it round.
    EXPECT_LT(ball.Velocity(), 0.f);
    EXPECT_LE(highest + kSize, underside) << "the ball never reaches into the tile";

    // It sinks back towards where it started, turns and bounces again.
    float lowest = Y(ball);
    ASSERT_TRUE(RunUntil(
        [&] {
            lowest = std::min(lowest, Y(ball));
            return hits_.size() == 2u;
        },
        240));
    // The ball touches the tile with its centre at 2.75, so this asks it to sink below 0.75 before
    // it returns.
    EXPECT_LT(lowest, underside - kSize - 2.f);
}

TEST_F(BounceTestTest, OnlyPlatformTilesAreBouncedOff) {
    struct Case {
        int layer;
        bool bounces;
    };
    engine::Physics::SetGravity(Vec3(0.f, -26.f, 0.f));
    for (const Case c : {Case{Layer::Platform, true}, Case{Layer::Enemy, false}, Case{Layer::EndPoint, false},
                         Case{Layer::IgnoredByBall, false}, Case{0, false}}) {
        SCOPED_TRACE(c.layer);
        // The list is shared by the cases, and a hit left from the platform case would make the
        // next layers look solid.
        hits_.clear();
        engine::GameObject& tile = Ceiling(1.f, c.layer);
        BounceTest& ball = Ball();
        // In 60 frames a free ball rises about 13 units, far beyond the limit of 2 below, while
        // one held by the tile stays under 1.
        RunFrames(60);
        EXPECT_EQ(!hits_.empty(), c.bounces);
        if (c.bounces) {
            EXPECT_LT(Y(ball), 1.f);
        } else {
            EXPECT_GT(Y(ball), 2.f) << "it passes through";
        }
        engine::DestroyImmediate(ball.gameObject());
        engine::DestroyImmediate(tile);
    }
}

TEST_F(BounceTestTest, AnInactiveBallStaysAndTheObjectStartsActive) {
    engine::Physics::SetGravity(Vec3(0.f, -26.f, 0.f));
    BounceTest& ball = Ball(1.f);
    EXPECT_TRUE(ball.Active());
    ball.SetActive(false);
    RunFrames(10);
    EXPECT_FLOAT_EQ(Y(ball), 1.f);
    // The velocity stays at zero too, so time spent inactive builds up no speed to be released
    // later.
    EXPECT_FLOAT_EQ(ball.Velocity(), 0.f);
    ball.SetActive(true);
    RunFrames(10);
    EXPECT_GT(Y(ball), 1.f);

    // Switched off before its object first became active: creation switches it on.
    engine::GameObject& later = engine::GameObject::Create("Later");
    // The object has to be inactive before the component is added, so that creation is put off
    // until the object is switched on, after dormant.SetActive(false).
    later.SetActive(false);
    BounceTest& dormant = later.AddComponent<BounceTest>(kSize);
    dormant.SetActive(false);
    later.SetActive(true);
    EXPECT_TRUE(dormant.Active());
}

TEST_F(BounceTestTest, AColliderEnteringItsTriggerIsLoggedByName) {
    BounceTest& ball = Ball();
    // Switched off so that the ball stays in place and only the shelf moves.
    ball.SetActive(false);
    ball.gameObject().AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    ball.gameObject().GetComponent<engine::SphereCollider>()->SetTrigger(true);
    engine::GameObject& shelf = engine::GameObject::Create("Shelf");
    shelf.transform().SetPosition(Vec3(0.f, 5.f, 0.f));
    shelf.AddComponent<engine::BoxCollider>();
    // These frames pass with the shelf out of reach, so that the move below is a real entry into
    // the trigger.
    RunFrames(2);
    shelf.transform().SetPosition(Vec3(0.f, 0.6f, 0.f));
    RunFrames(2);
    const auto& entries = log().entries();
    const auto count = std::count_if(entries.begin(), entries.end(), [](const engine::LogEntry& e) {
        return e.level == engine::LogLevel::Info && e.message == "Collider:Shelf";
    });
    // The shelf stays inside for two frames but is logged once, on entering.
    EXPECT_EQ(count, 1);
}

TEST_F(BounceTestTest, AListenerMayDestroyTheBallInTheMiddleOfItsStep) {
    engine::Physics::SetGravity(Vec3(0.f, -26.f, 0.f));
    Ceiling(1.f);
    BounceTest& ball = Ball();
    // The reference tests false once the object is gone, which is how the wait below ends. The
    // variable ball must not be used after that.
    engine::Ref<engine::GameObject> object(&ball.gameObject());
    auto sub = ball.Bounced.Subscribe([&](engine::Collider&) { engine::DestroyImmediate(object.get()); });
    ASSERT_TRUE(RunUntil([&] { return !object; }, 120));
    // Runs on after the destruction, so that a later use of the destroyed ball would show up here.
    RunFrames(2);
    EXPECT_EQ(hits_.size(), 1u);
}

}  // namespace
