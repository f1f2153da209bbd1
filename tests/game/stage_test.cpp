// Stages: taking and breaking happen once, switch every collider off at once and throw the tiles.
#include <gmock/gmock.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/gameplay/debris.h"
#include "tests/game/game_fixture.h"

namespace {

class StageTest : public GameTest {
  protected:
    // Places a stage at the origin without rotation, as the quaternion takes its real part first.
    // No level is started, so the stage stands alone.
    Stage& MakeStage() {
        auto& content = engine().Service<GameContent>();
        return content.startStagePrefab().Instantiate(engine::Vec3(0, 0, 0), engine::Quat(1, 0, 0, 0));
    }
};

TEST_F(StageTest, TakeAndBreakRaiseOnceAndTheBallsRayPassesAtOnce) {
    for (bool breaking : {false, true}) {
        SCOPED_TRACE(breaking ? "break" : "take");
        Stage& stage = MakeStage();
        RunFrames(1);
        const engine::Vec3 above(0, 1, -1.6f);
        // The ray has to hit before the stage is taken or broken, otherwise the miss below would
        // prove nothing. It runs from height 1 down to -2.
        ASSERT_TRUE(engine::Physics::Raycast(above, engine::kDown, 3.f));
        int raised = 0;
        auto sub = (breaking ? stage.Broke : stage.Taken).Subscribe([&](Stage&) { ++raised; });
        // Counted beforehand, since the tiles leave the stage in the call. The check that there
        // were some keeps the later zero from passing on an empty stage.
        const int tiles = stage.transform().childCount();
        breaking ? stage.Break() : stage.Take();
        // The repeated call has to be harmless: no exception and no second event.
        breaking ? stage.Break() : stage.Take();
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(stage.transform().childCount(), 0) << "tiles leave the stage";
        // No frame runs between the call and this ray, so the colliders must be off when the call
        // returns.
        EXPECT_FALSE(engine::Physics::Raycast(above, engine::kDown, 3.f))
            << "colliders are off before anything flies";
        EXPECT_GT(tiles, 0);
    }
}

TEST_F(StageTest, ABrokenStageRefusesTakeAndWithoutALevelFlowTurnsRed) {
    Stage& stage = MakeStage();
    RunFrames(1);
    // Collected before the break, because the tiles are no longer children of the stage afterwards
    // and could not be found through it.
    std::vector<engine::MeshRenderer*> renderers =
        stage.gameObject().GetComponentsInChildren<engine::MeshRenderer>();
    stage.Break();
    for (auto* r : renderers)
        EXPECT_EQ(r->material().color(), engine::Color::Red());
    // A second Take after Take is ignored, but Take after Break is an error and leaves the stage
    // untaken.
    EXPECT_THROW(stage.Take(), engine::InvalidOperationError);
    EXPECT_FALSE(stage.IsTaken());
}

TEST_F(StageTest, ThrownTilesFlyOutwardSinkAndSpinThenVanish) {
    Stage& stage = MakeStage();
    RunFrames(1);
    engine::Transform* tile = stage.transform().GetChild(0);
    // Turns false once the object is destroyed. The plain pointer beside it cannot tell and is
    // used only while the tile exists.
    engine::Ref<engine::GameObject> ref(tile->gameObject());
    const engine::Vec3 forward = tile->forward();
    const engine::Vec3 start = tile->position();
    const engine::Quat startRotation = tile->rotation();
    stage.Take();
    // The tiles fly on the debris list of the stage's root (here the stage itself).
    const Debris* debris = stage.transform().root().gameObject().GetComponent<Debris>();
    ASSERT_NE(debris, nullptr);
    const auto motion = debris->MotionOf(tile->gameObject());
    ASSERT_TRUE(motion);
    const engine::Vec3 v = motion->velocity;
    EXPECT_NEAR(v.x, forward.x * 10.f, 1e-3);
    EXPECT_NEAR(v.y, -3.f, 1e-3);
    EXPECT_NEAR(v.z, forward.z * 10.f, 1e-3);
    EXPECT_NEAR(glm::length(motion->angularVelocity), 2.f, 1e-3);
    EXPECT_EQ(tile->parent(), nullptr);

    // One second later: outward at 10, down at 3 plus gravity, turned by 2 radians.
    RunFrames(60);
    // One frame ran before the throw and does not belong to the flight, so its sixtieth of a
    // second is taken off.
    const float t = static_cast<float>(engine::Time::time() - 1.0 / 60.0);
    const auto pose = debris->PoseOf(tile->gameObject());
    ASSERT_TRUE(pose);
    // The closed formula of a throw. Adding gravity frame by frame would miss it by about g/120
    // after one second, far outside the tolerance.
    const engine::Vec3 expected = start + v * t + engine::Physics::gravity() * (0.5f * t * t);
    EXPECT_NEAR(glm::length(pose->position - expected), 0.f, 1e-3f);
    EXPECT_NEAR(glm::angle(pose->rotation * glm::inverse(startRotation)), 2.f * t, 1e-3f);
    EXPECT_NEAR(debris->MotionOf(tile->gameObject())->velocity.y, -3.f + engine::Physics::gravity().y * t,
                1e-3f);
    RunUntil([&] { return !ref; }, 200);
    EXPECT_FALSE(ref);
    // The tile lives for 1.5 seconds after the throw. The extra sixtieth is the frame before it,
    // and two frames of tolerance are allowed.
    EXPECT_NEAR(engine::Time::time(), 1.5 + 1.0 / 60.0, 2.0 / 60.0);
}

TEST_F(StageTest, StageCreatorKeepsExactlyOneVariant) {
    auto& content = engine().Service<GameContent>();
    for (std::size_t i = 0; i < content.templates().size(); ++i) {
        // A template with a single variant cannot show that the others are switched off. The first
        // one with several is checked on five copies, and the test fails if none exists.
        if (content.templates()[i].variants.size() < 2) continue;
        for (int n = 0; n < 5; ++n) {
            Stage& s = content.stagePrefabs()[i].Instantiate(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
            engine::GameObject& unit = s.transform().parent()->gameObject();
            EXPECT_EQ(unit.GetComponentsInChildren<Stage>().size(), 1u);
            // Passing true counts inactive stages as well: the variants not chosen still exist
            // below the unit, but switched off.
            EXPECT_EQ(unit.GetComponentsInChildren<Stage>(true).size(),
                      content.templates()[i].variants.size());
            EXPECT_EQ(s.transform().localPosition(), engine::Vec3(0));
        }
        return;
    }
    FAIL() << "the content has no template with variants";
}

}  // namespace
