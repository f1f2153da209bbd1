#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::Vec3;
using testing_support::TriggerProbe;

class TriggerTest : public testing_support::PhysicsTest {
  protected:
    engine::GameObject& Ball(Vec3 position) {
        engine::GameObject& ball = engine::GameObject::Create("Ball");
        ball.transform().SetPosition(position);
        ball.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
        ball.AddComponent<TriggerProbe>();
        return ball;
    }
    engine::GameObject& Volume(const std::string& name, Vec3 position, engine::Transform* parent = nullptr) {
        engine::GameObject& go = Box(name, position, 0, parent);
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
    Step();
    EXPECT_EQ(vp.entered.size(), 2u);
    EXPECT_EQ(bp.entered.size(), 2u);
}

TEST_F(TriggerTest, ATriggerOnTheLevelBodyMeetsTheBallButNotItsOwnTiles) {
    engine::GameObject& root = engine::GameObject::Create("Level");
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    Box("Tile", Vec3(0, 0, 0), 8, &root.transform(), Vec3(4, 0.3f, 4));
    engine::GameObject& boost = Volume("Boost", Vec3(2, 0, 0), &root.transform());
    engine::GameObject& ball = Ball(Vec3(0, 0, 0));
    Step(2);
    EXPECT_TRUE(boost.GetComponent<TriggerProbe>()
                    ->entered.empty());  // ball sits on the tile, boost is off to the side
    // The level turns the boost under the ball.
    root.transform().Rotate(Vec3(0, 90, 0));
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
        engine::Ref<TriggerProbe> ballProbe(ball.GetComponent<TriggerProbe>());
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

}  // namespace
