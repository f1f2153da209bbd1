/*
 * Tests when a trigger volume raises its enter callback, how often, and on which of the two sides.
 * The tests put a ball and a trigger in the world, each with a probe that collects the names of
 * what entered it, and then compare the collected lists as a whole, so a doubled or stray entry
 * fails as surely as a missing one. Objects are moved by setting their transforms, and an overlap
 * is looked for only after a physics step or a run of frames has followed the move.
 */
#include <gtest/gtest.h>

#include "engine/physics/compound_collider.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::Vec3;
using testing_support::TriggerProbe;

class TriggerTest : public testing_support::PhysicsTest {
  protected:
    // Adds no Rigidbody: the tests place and move the ball through its transform. The collider
    // stays solid, so in a ball and volume pair only the volume is a trigger.
    engine::GameObject& Ball(Vec3 position) {
        engine::GameObject& ball = engine::GameObject::Create("Ball");
        ball.transform().SetPosition(position);
        ball.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
        ball.AddComponent<TriggerProbe>();
        return ball;
    }
    engine::GameObject& Volume(const std::string& name, Vec3 position, engine::Transform* parent = nullptr) {
        engine::GameObject& go = Box(name, position, 0, parent);
        // Relies on Box() having added a BoxCollider, since the result is used without a null
        // check.
        go.GetComponent<engine::BoxCollider>()->SetTrigger(true);
        go.AddComponent<TriggerProbe>();
        return go;
    }
};

TEST_F(TriggerTest, EnterIsRaisedOncePerOverlapOnBothSides) {
    engine::GameObject& volume = Volume("Boost", Vec3(0));
    engine::GameObject& ball = Ball(Vec3(0, 3, 0));
    auto& vp = *volume.GetComponent<TriggerProbe>();
    auto& bp = *ball.GetComponent<TriggerProbe>();
    Step(3);
    EXPECT_TRUE(vp.entered.empty());

    // Falls through in small steps, as the ball does: one enter while inside, however long.
    for (int i = 0; i < 30; ++i) {
        ball.transform().Translate(Vec3(0, -0.2f, 0));
        Step();
    }
    EXPECT_EQ(vp.entered, std::vector<std::string>{"Ball"});
    EXPECT_EQ(bp.entered, std::vector<std::string>{"Boost"});

    // Out and back in: a new overlap.
    ball.transform().SetPosition(Vec3(0, 0, 0));
    // The loop moved the ball 30 * 0.2 = 6 units down, from y = 3 to y = -3, so it had left the
    // volume before being put back at the centre.
    Step();
    EXPECT_EQ(vp.entered.size(), 2u);
    EXPECT_EQ(bp.entered.size(), 2u);
}

TEST_F(TriggerTest, ABallOverlappingTwoPiecesOfOneTriggerEntersItOnce) {
    // Two boxes side by side, the pieces of one compound trigger; the ball sits across the seam.
    auto piece = [](float x0, float x1) {
        std::vector<Vec3> points;
        // The bits of i pick the corner: bit 0 chooses x, bit 1 y and bit 2 z, so i = 5 gives (x1,
        // -0.5, 0.5).
        for (int i = 0; i < 8; ++i)
            points.emplace_back(i & 1 ? x1 : x0, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        return points;
    };
    struct Case {
        const char* what;
        bool underBody;  // the trigger is a child of a kinematic body, as the level's boosts are
    };
    for (const Case c : {Case{"on its own", false}, Case{"under a body", true}}) {
        SCOPED_TRACE(c.what);
        // Nothing here destroys the first case's objects, and the second case uses the same
        // positions, so each case needs a fresh world.
        RestartEngine();
        engine::GameObject* root = nullptr;
        if (c.underBody) {
            root = &engine::GameObject::Create("Level");
            root->AddComponent<engine::Rigidbody>().SetKinematic(true);
        }
        engine::GameObject& volume = engine::GameObject::Create("Twin", root ? &root->transform() : nullptr);
        auto& compound = volume.AddComponent<engine::CompoundCollider>();
        // The pieces meet at x = 0. The ball, of radius 0.25 at the origin, reaches from x = -0.25
        // to 0.25 and so overlaps both.
        compound.SetPieces({piece(-1.f, 0.f), piece(0.f, 1.f)});
        compound.SetTrigger(true);
        auto& vp = volume.AddComponent<TriggerProbe>();
        engine::GameObject& ball = Ball(Vec3(0, 0, 0));
        Step(3);
        EXPECT_EQ(vp.entered, std::vector<std::string>{"Ball"});
        EXPECT_EQ(ball.GetComponent<TriggerProbe>()->entered, std::vector<std::string>{"Twin"});
    }
}

TEST_F(TriggerTest, ATriggerOnTheLevelBodyMeetsTheBallButNotItsOwnTiles) {
    engine::GameObject& root = engine::GameObject::Create("Level");
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    Box("Tile", Vec3(0, 0, 0), 8, &root.transform(), Vec3(4, 0.3f, 4));
    // The boost shares the kinematic body with the tile. Were the two tested against each other,
    // "Tile" would turn up in the boost's list.
    engine::GameObject& boost = Volume("Boost", Vec3(2, 0, 0), &root.transform());
    engine::GameObject& ball = Ball(Vec3(0, 0, 0));
    Step(2);
    EXPECT_TRUE(boost.GetComponent<TriggerProbe>()
                    ->entered.empty());  // ball sits on the tile, boost is off to the side
    // The level turns the boost under the ball.
    root.transform().Rotate(Vec3(0, 90, 0));
    // A quarter turn about y carries the boost from (2, 0, 0) to (0, 0, -2), which is where the
    // ball is put.
    ball.transform().SetPosition(Vec3(0, 0, -2));
    Step();
    EXPECT_EQ(boost.GetComponent<TriggerProbe>()->entered, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ball.GetComponent<TriggerProbe>()->entered, std::vector<std::string>{"Boost"});
}

TEST_F(TriggerTest, AnObjectSwitchedOffOrDestroyedByAnEarlierCallbackGetsNothing) {
    struct Case {
        const char* what;
        bool destroy;
    };
    for (const Case c : {Case{"deactivated", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.what);
        engine::GameObject& volume = Volume("Volume", Vec3(0));
        engine::GameObject& ball = Ball(Vec3(0, 5, 0));
        // A Ref and not a plain pointer, because the second case destroys the ball and its probe
        // with it; the checks below test the ref before using it.
        engine::Ref<TriggerProbe> ballProbe(ball.GetComponent<TriggerProbe>());
        // Runs while the step is still handing out callbacks, before the ball has been told of the
        // same overlap.
        volume.GetComponent<TriggerProbe>()->onEnter = [&, destroy = c.destroy](engine::Collider& other) {
            if (destroy) {
                engine().world().DestroyImmediate(&other.gameObject());
            } else {
                other.gameObject().SetActive(false);
            }
        };
        Step();
        ball.transform().SetPosition(Vec3(0));
        Step();
        EXPECT_EQ(volume.GetComponent<TriggerProbe>()->entered, std::vector<std::string>{"Ball"});
        if (ballProbe) {
            EXPECT_TRUE(ballProbe->entered.empty());
        }
        // Both cases share one world, so the volume goes, and the ball if it survived, before the
        // next case puts new ones in the same place.
        engine().world().DestroyImmediate(&volume);
        if (ballProbe) engine().world().DestroyImmediate(&ballProbe->gameObject());
    }
}

TEST_F(TriggerTest, TriggersRunInsideTheFrameLoop) {
    engine::GameObject& volume = Volume("Volume", Vec3(0));
    Ball(Vec3(0));
    RunFrames(3);
    EXPECT_EQ(volume.GetComponent<TriggerProbe>()->entered, std::vector<std::string>{"Ball"});
}

TEST_F(TriggerTest, ASphereBoostOnTheTurningLevelIsEnteredWhenTheSpheresFirstMeet) {
    // The level turns a sphere boost past the resting ball a few degrees a step, as the player
    // turns the tower: the enter comes at the first step at which the spheres overlap, whatever
    // bounds the broadphase holds for them.
    engine::GameObject& root = engine::GameObject::Create("Level");
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    Box("Tile", Vec3(0, -1, 0), 8, &root.transform(), Vec3(4, 0.3f, 4));
    engine::GameObject& boost = engine::GameObject::Create("Boost", &root.transform());
    boost.transform().SetLocalPosition(Vec3(0.f, 0.2f, 2.f));
    boost.transform().SetLocalScale(Vec3(0.55f));
    // The scale applies to the radius: 0.6 * 0.55 = 0.33, so with the ball's 0.25 the spheres meet
    // at a distance of 0.58.
    auto& sphere = boost.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(0.6f);
    sphere.SetTrigger(true);
    auto& probe = boost.AddComponent<TriggerProbe>();
    engine::GameObject& ball = Ball(Vec3(2.f, 0.f, 0.f));
    Step(2);
    ASSERT_TRUE(probe.entered.empty());
    int expectedStep = -1, enteredStep = -1;
    for (int step = 0; step < 40 && enteredStep < 0; ++step) {
        root.transform().Rotate(Vec3(0, 3.f, 0));
        const float gap = glm::length(boost.transform().position() - ball.transform().position());
        // Keeps the first overlapping step only. At 3 degrees a step the gap is about 0.66 after
        // 72 degrees and 0.56 after 75, so this is step 24, well within the 40 allowed.
        if (expectedStep < 0 && gap < 0.25f + 0.6f * 0.55f) expectedStep = step;
        Step();
        if (!probe.entered.empty()) enteredStep = step;
    }
    // Without this check the test would pass with both values still at -1, and step 0 would mean
    // that the boost had not had to approach the ball.
    ASSERT_GE(expectedStep, 1);
    EXPECT_EQ(enteredStep, expectedStep);
    EXPECT_EQ(probe.entered, std::vector<std::string>{"Ball"});
}

}  // namespace
