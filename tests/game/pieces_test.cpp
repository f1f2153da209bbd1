// Camera follow, jump boosts, singletons, skins and progress.
#include <gmock/gmock.h>

#include "engine/core/application.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/gameplay/camera_follower.h"
#include "game/skins/resource_manager.h"
#include "tests/game/game_fixture.h"

namespace {

class PiecesTest : public GameTest {};

TEST_F(PiecesTest, CameraFollowsDownNeverUpWithTheEasingLaw) {
    // A fixed step of 1/60 second makes the expected movement exact: a speed of 6 closes 6 / 60,
    // or 0.1, of the gap in one step.
    engine::Time::SetFixedDeltaTime(1.f / 60.f);
    engine::GameObject& target = engine::GameObject::Create("Target");
    engine::GameObject& cam = engine::GameObject::Create("Cam");
    auto& follower = cam.AddComponent<CameraFollower>(2.f, 1.f, 6.f);
    follower.SetTarget(&target.transform());
    cam.transform().SetPosition(engine::Vec3(3, -1, 4));  // FollowY = 0

    target.transform().SetPosition(engine::Vec3(0, 5, 0));
    RunFrames(5);
    // The target height is the lowest one seen so far. The target at 5 is above the start of 0, so
    // both heights stay at 0.
    EXPECT_FLOAT_EQ(follower.TargetY(), 0.f) << "a rising target never raises the lowest height";
    EXPECT_FLOAT_EQ(follower.FollowY(), 0.f);
    target.transform().SetPosition(engine::Vec3(0, -0.05f, 0));
    RunFrames(1);
    EXPECT_FLOAT_EQ(follower.TargetY(), 0.f) << "less than 0.1 below changes nothing";

    target.transform().SetPosition(engine::Vec3(0, -10, 0));
    RunFrames(1);
    // Lag 10 >= bound: full strength, 6 / 60 of the gap closed in the step.
    EXPECT_NEAR(follower.FollowY(), -10.f * 0.1f, 1e-4);
    // Only the height follows. The target stands at x 0, yet the camera keeps the x of 3 it was
    // given.
    EXPECT_NEAR(cam.transform().position().x, 3.f, 1e-6);
    // Within the bound the strength falls with the lag.
    const float y = follower.FollowY();
    RunFrames(60);
    EXPECT_LT(follower.FollowY(), y);
    // After another 60 steps the camera is lower than before but still above the target's -10, so
    // it closes in without overshooting.
    EXPECT_GT(follower.FollowY(), -10.f);

    auto& still = engine::GameObject::Create("Still").AddComponent<CameraFollower>(0.f, 0.f, 6.f);
    still.SetTarget(&target.transform());
    // The target is still at -10, so there is a gap to follow, and the zero bound must keep the
    // strength at zero rather than divide by it.
    RunFrames(10);
    EXPECT_FLOAT_EQ(still.FollowY(), 0.f) << "a zero bound never moves";
}

TEST_F(PiecesTest, JumpBoostBoostsALiveBallAndVanishesButSparesADeadOne) {
    LevelManager& level = StartLevel(1);
    Player& ball = Freeze(level);
    // Returns a Ref rather than a plain pointer, because a Ref turns false once its object is
    // destroyed. That is how the test can ask whether a boost is still there.
    auto makeBoost = [&] {
        engine::GameObject& go = engine::GameObject::Create("Boost");
        go.AddComponent<engine::SphereCollider>().SetTrigger(true);
        return engine::Ref<JumpBoost>(&go.AddComponent<JumpBoost>());
    };
    engine::Collider& ballCollider = *ball.gameObject().GetComponent<engine::Collider>();

    auto boost = makeBoost();
    int changes = 0;
    auto sub = ball.BoostedStageChanged.Subscribe([&](bool) { ++changes; });
    ball.SetIsDied(true);
    // The trigger is called directly, so the test depends neither on the physics step nor on where
    // the boost lies.
    boost->OnTriggerEnter(ballCollider);
    RunFrames(1);
    EXPECT_TRUE(boost) << "a dead ball leaves the boost in place";
    EXPECT_FALSE(ball.Boosted());

    // The first ball is dead, so the second half takes a fresh engine and a live ball.
    RestartEngine();
    LevelManager& again = StartLevel(1);
    Player& live = Freeze(again);
    auto first = makeBoost();
    first->OnTriggerEnter(*live.gameObject().GetComponent<engine::Collider>());
    EXPECT_TRUE(live.Boosted());
    auto second = makeBoost();
    int raised = 0;
    // Subscribed after the first boost, so the count covers the second one alone. The ball is
    // already boosted, and writing the same value again raises nothing.
    auto sub2 = live.BoostedStageChanged.Subscribe([&](bool) { ++raised; });
    second->OnTriggerEnter(*live.gameObject().GetComponent<engine::Collider>());
    // The boosts are looked at one frame later, which gives their destruction time to take effect.
    RunFrames(1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second) << "an already boosted ball still takes the boost away";
    EXPECT_EQ(raised, 0);
}

TEST_F(PiecesTest, SingletonKeepsTheFirstInstanceAndDestroysDuplicates) {
    engine::GameObject& a = engine::GameObject::Create("A");
    a.AddComponent<GameManager>();
    engine::GameObject& b = engine::GameObject::Create("B");
    b.AddComponent<GameManager>();
    // The Ref is taken while the duplicate still exists; it is false after the next frame if the
    // object has been destroyed.
    engine::Ref<engine::GameObject> bRef(b);
    RunFrames(1);
    EXPECT_EQ(GameManager::Instance(), a.GetComponent<GameManager>());
    EXPECT_FALSE(bRef);
    EXPECT_TRUE(a.keepOnLoad());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    engine::DestroyImmediate(a);
    // Destroying the instance has to clear the pointer. Otherwise the next GameManager would be
    // taken for a duplicate of one that no longer exists.
    EXPECT_EQ(GameManager::Instance(), nullptr);
    engine::GameObject& c = engine::GameObject::Create("C");
    c.AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), c.GetComponent<GameManager>());
}

TEST_F(PiecesTest, SkinsLockByLevelAndSelectionPersistsAndAnnounces) {
    auto& content = engine().Service<GameContent>();
    engine::GameObject::Create("RM").AddComponent<ResourceManager>(&content.skins());
    const auto& skins = content.skins().skins();
    ASSERT_GE(skins.size(), 6u);
    EXPECT_EQ(ResourceManager::GetSelectedSkin(), skins.front().id);
    // Reading the selection falls back to the first skin without storing it, so a later change of
    // the first skin would still reach players who never chose.
    EXPECT_FALSE(PrefManager::HasKey("SelectedSkin")) << "the default is not written back";

    struct Case {
        int level;
        std::string id;
        bool locked;
    };
    // The rows stand in pairs on both sides of a limit: gem opens at level 3, diamond at 5 and
    // donut at 10, each locked one level earlier. An id that is not in the catalogue counts as
    // unlocked.
    const Case cases[] = {{1, "gem", true},     {2, "gem", true},      {3, "gem", false},
                          {4, "diamond", true}, {5, "diamond", false}, {9, "donut", true},
                          {10, "donut", false}, {1, "classic", false}, {1, "no such skin", false}};
    for (const Case& c : cases) {
        GameManager::SetCurrentLevel(c.level);
        EXPECT_EQ(ResourceManager::IsSkinLocked(c.id), c.locked) << c.id << " at level " << c.level;
    }
    std::vector<std::string> announced;
    auto sub = ResourceManager::PlayerSkinSelectionChanged.Subscribe(
        [&](const PlayerSkin& s) { announced.push_back(s.id); });
    ResourceManager::SetSelectedSkin("cube");
    ResourceManager::SetSelectedSkin("cube");
    ResourceManager::SetSelectedSkin("missing");
    // Choosing the same skin twice announces it twice. An unknown id is announced with an empty
    // skin, but the id itself is stored, as the next line shows.
    EXPECT_THAT(announced, testing::ElementsAre("cube", "cube", ""));
    EXPECT_EQ(ResourceManager::GetSelectedSkin(), "missing");
}

TEST_F(PiecesTest, ProgressSurvivesARestartAndTheBestScoreRule) {
    EXPECT_EQ(GameManager::BestScore(), 0);
    EXPECT_EQ(GameManager::CurrentLevel(), 1);
    EXPECT_EQ(GameManager::LevelStartData(), LevelStartData{});
    std::vector<int> tops;
    auto sub = GameManager::TopScoreChanged.Subscribe([&](int v) { tops.push_back(v); });
    GameManager::SetBestScore(50);
    GameManager::SetBestScore(20);
    GameManager::SetBestScore(50);
    // 50 is raised, 20 is ignored as lower, and the second 50 is raised again. An equal score
    // therefore still announces itself; only a lower one is dropped.
    EXPECT_THAT(tops, testing::ElementsAre(50, 50));
    GameManager::SetCurrentLevel(7);
    // The values are read again after a restart, so they must come from the stored preferences and
    // not from memory.
    RestartEngine();
    EXPECT_EQ(GameManager::BestScore(), 50);
    EXPECT_EQ(GameManager::CurrentLevel(), 7);
    PrefManager::SetInt("flag", 2);
    // A stored 2 reads as false, so GetBool does not treat every non-zero number as true.
    EXPECT_FALSE(PrefManager::GetBool("flag"));
    PrefManager::SetBool("flag", true);
    EXPECT_TRUE(PrefManager::GetBool("flag"));
}

TEST_F(PiecesTest, ThemeColourTableFirstKeyWinsAndMissingKeysGiveClear) {
    Models::ThemeColors colors;
    // The key "a" is in the table twice, red before green. The lookup takes the first entry, is
    // case-sensitive, and gives a fully transparent black for a key that is missing.
    colors._colors = {{"a", engine::Color(1, 0, 0, 1)}, {"a", engine::Color(0, 1, 0, 1)}};
    EXPECT_TRUE(colors.HasKey("a"));
    EXPECT_FALSE(colors.HasKey("A"));
    EXPECT_EQ(colors.GetColorForKey("a"), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(colors.GetColorForKey("b"), engine::Color(0, 0, 0, 0));
    const std::vector<int> none;
    // Picking from an empty list gives the default value of the element type, here 0, instead of
    // reading outside the list.
    EXPECT_EQ(Extensions::GetRandom(none), 0);
}

}  // namespace
