// Scene loads behind the fade, to the frame: the scene is asked for only once the fade's show has
// finished, and the fade starts hiding on the first frame whose engine time is past the request
// time plus the wait.
#include <gmock/gmock.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/world.h"
#include "game/progress/game_manager.h"
#include "game/shell/shared_ui_manager.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Each test loads a scene called "First", assembled by BuildFirstScene from the parts the three
// flags leave in, and then calls GameManager's static loads. Requests are noted in requests_ with
// the frame they came in, while the other scenes hold one marker object each, so finding a marker
// proves that its load took place. The flags are read while "First" is being built, so a test has
// to change them before StartFirstScene.
class LoadSceneTest : public ui_test::PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        RegisterScenes();
    }
    // Has to run again after RestartEngine, because the scenes are registered with the engine in
    // use at that moment. It also starts an empty request list; the subscription in
    // BuildFirstScene reaches the list through the fixture, so it writes to the new one.
    void RegisterScenes() {
        engine().scenes().RegisterScene("First", [this] { BuildFirstScene(); });
        engine().scenes().RegisterScene("Main", [] { engine::GameObject::Create("MainMarker"); });
        engine().scenes().RegisterScene("Other", [] { engine::GameObject::Create("OtherMarker"); });
        requests_ = std::make_unique<std::vector<std::string>>();
    }

    /// GameManager and SharedUIManager with an animated fade (0.5 s show, 0.3 s hide), as the game's
    /// first scene has them; `withShared` false leaves SharedUIManager out, `withFade` its fade.
    void BuildFirstScene() {
        if (withManager) {
            GameManager& manager = engine::GameObject::Create("GameManager").AddComponent<GameManager>();
            subs_ += manager.SceneLoadRequested.Subscribe([this](const std::string& scene, bool fade) {
                // An entry reads, for example, "Other behind the fade in frame 31", so one string
                // comparison checks the scene, the way it was loaded and the frame.
                requests_->push_back(scene + (fade ? " behind the fade" : " at once") + " in frame " +
                                     std::to_string(Frame()));
                // The wait before uncovering counts from the request, not from the call to
                // LoadScene, so the time is taken here.
                requestTime_ = engine::Time::time();
            });
        }
        // Without SharedUIManager there is nothing to hang a fade on, so withFade has no effect in
        // that case.
        if (!withShared) return;
        engine::GameObject& root = engine::GameObject::Create("SharedUIManager");
        auto& shared = root.AddComponent<SharedUIManager>();
        engine::GameObject& canvas = engine::GameObject::Create("FadeCanvas", &root.transform());
        canvas.AddComponent<engine::ui::Canvas>();
        // The fade sits below the shared object rather than on a canvas of the scene, as it must
        // still be there to uncover after the scene has been replaced.
        if (withFade) shared._fadeEffectPanel = &MakePanel<FadeEffectPanel>("FadeEffectPanel", true, &canvas);
    }

    /// Loads the first scene and runs its first frame.
    void StartFirstScene() {
        // The load is only pending after this call; the scene is built in the next frame, hence
        // the RunFrames(1).
        engine().scenes().LoadScene("First");
        RunFrames(1);
    }
    bool Has(const char* name) { return engine().world().Find(name) != nullptr; }
    static FadeEffectPanel& Fade() { return SharedUIManager::FadeEffectPanel(); }

    bool withManager = true;
    bool withShared = true;
    bool withFade = true;
    std::unique_ptr<std::vector<std::string>> requests_;
    // Empty until the first request, so a test can tell "no request yet" from a request at time 0.
    std::optional<double> requestTime_;
    engine::SubscriptionSet subs_;
};

TEST_F(LoadSceneTest, WithoutTheFadeTheSceneIsAskedForAtOnceAndTheWaitIsIgnored) {
    StartFirstScene();
    GameManager::LoadScene("Other", false, 5.f);
    EXPECT_TRUE(engine().scenes().loadPending());
    EXPECT_THAT(*requests_, testing::ElementsAre("Other at once in frame " + std::to_string(Frame())));
    RunFrames(1);
    EXPECT_TRUE(Has("OtherMarker"));
    EXPECT_FALSE(Fade().Showing()) << "nothing is faded";
    // The ignored wait of 5 s would be 300 frames at 60 per second; 400 frames go well past it, so
    // a late fade would be seen.
    RunFrames(400);
    EXPECT_FALSE(Fade().Showing());
}

TEST_F(LoadSceneTest, BehindTheFadeTheSceneIsAskedForOnlyOnceCoveredAndUncoveredOnTheFirstFramePastTheWait) {
    StartFirstScene();
    const std::uint64_t asked = Frame();
    GameManager::LoadScene("Other", true, 0.2f);
    EXPECT_EQ(Fade().CurrentShowState(), ShowState::ShowAnimation);
    EXPECT_FALSE(engine().scenes().loadPending());

    // Covering: nothing is asked for until the frame in which the show finishes.
    while (Fade().CurrentShowState() == ShowState::ShowAnimation) {
        RunFrames(1);
        ASSERT_LT(Frame(), asked + 60);
        // The state is read again after the frame: in the frame that finishes the show, the load
        // is already pending, and the check must not apply to it.
        if (Fade().CurrentShowState() == ShowState::ShowAnimation) {
            EXPECT_FALSE(engine().scenes().loadPending()) << Frame();
        }
    }
    const std::uint64_t covered = Frame();
    EXPECT_EQ(covered - asked, 30u) << "the fade's 0.5 s show";
    EXPECT_TRUE(engine().scenes().loadPending());
    EXPECT_THAT(*requests_,
                testing::ElementsAre("Other behind the fade in frame " + std::to_string(covered)));
    ASSERT_TRUE(requestTime_.has_value());
    // The wait is added as the float 0.2f, just as it was passed, so the target has the same
    // rounding. 0.2 s is 12 frames, so rounding decides whether frame 12 or 13 is the first past
    // it; that is why the test compares times and does not count frames.
    const double target = *requestTime_ + 0.2f;

    // Replaced under the cover in the next frame; the shared objects stay.
    RunFrames(1);
    EXPECT_TRUE(Has("OtherMarker"));
    EXPECT_FALSE(Has("Canvas")) << "the old scene's objects are gone";
    EXPECT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(Fade().CurrentShowState(), ShowState::Show);

    // Uncovering starts on the first frame whose engine time exceeds the target, not before.
    while (Fade().CurrentShowState() == ShowState::Show) {
        // Still being covered is right as long as the time is not past the target; a time exactly
        // equal to it does not uncover yet.
        EXPECT_FALSE(engine::Time::time() > target) << Frame();
        RunFrames(1);
        ASSERT_LT(Frame(), covered + 60);
    }
    EXPECT_EQ(Fade().CurrentShowState(), ShowState::HideAnimation);
    EXPECT_GT(engine::Time::time(), target);
    // Time minus deltaTime is the time of the frame before, which shows that the hide did not
    // start a frame late.
    EXPECT_LE(engine::Time::time() - engine::Time::deltaTime(), target)
        << "the previous frame was not past it";
    const std::uint64_t uncovering = Frame();
    ASSERT_TRUE(RunUntil([] { return !Fade().Showing(); }, 60));
    EXPECT_EQ(Frame() - uncovering, 18u) << "the fade's 0.3 s hide";
    EXPECT_EQ(requests_->size(), 1u);
}

TEST_F(LoadSceneTest, AFadeLoadWhileTheFadeIsVisibleIsRefusedAndLoadsNothing) {
    StartFirstScene();
    GameManager::LoadScene("Other", true, 0.2f);
    struct Case {
        const char* label;
        ShowState state;
    };
    // The rows follow the course of the one load started above, so each RunUntil just runs on to
    // the next state. In another order a state would already be over and the wait would run out.
    const Case cases[] = {
        {"while covering", ShowState::ShowAnimation},
        {"while covered", ShowState::Show},
        {"while uncovering", ShowState::HideAnimation},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(RunUntil([&] { return Fade().CurrentShowState() == c.state; }, 120)) << c.label;
        // 0 in the first row and 1 in the other two, as the scene is requested in the same frame
        // that ends the covering.
        const std::size_t before = requests_->size();
        const LevelStartData data{77, GameType::ContinuesLevel};
        EXPECT_THROW(GameManager::LoadGame(data), engine::InvalidOperationError) << c.label;
        EXPECT_EQ(GameManager::LevelStartData(), data) << "the start data is stored before the refusal";
        EXPECT_THROW(GameManager::LoadScene("Main", true, 0.2f), engine::InvalidOperationError) << c.label;
        EXPECT_EQ(Fade().CurrentShowState(), c.state) << c.label;
        EXPECT_EQ(requests_->size(), before) << c.label;
    }
    ASSERT_TRUE(RunUntil([] { return !Fade().Showing(); }, 120));
    // A few more frames give a refused load that had been queued after all the chance to show up
    // as "MainMarker".
    RunFrames(5);
    EXPECT_TRUE(Has("OtherMarker"));
    EXPECT_FALSE(Has("MainMarker")) << "no refused load happened";
    EXPECT_EQ(requests_->size(), 1u);
}

TEST_F(LoadSceneTest, LoadGameKeepsTheStartDataAndLoadsMainBehindTheFade) {
    StartFirstScene();
    const LevelStartData data{40, GameType::ContinuesLevel};
    GameManager::LoadGame(data);
    EXPECT_EQ(GameManager::LevelStartData(), data);
    EXPECT_EQ(Fade().CurrentShowState(), ShowState::ShowAnimation);
    // 60 frames leave room for the 30 of the show and the one in which the scene is replaced.
    ASSERT_TRUE(RunUntil([this] { return Has("MainMarker"); }, 60));
    EXPECT_THAT(requests_->back(), testing::StartsWith("Main behind the fade"));
    // A later load without LoadGame keeps the same start data.
    ASSERT_TRUE(RunUntil([] { return !Fade().Showing(); }, 120));
    GameManager::LoadScene("Other", true, 0.2f);
    EXPECT_EQ(GameManager::LevelStartData(), data);
}

TEST_F(LoadSceneTest, LoadLevelLoadsMainBehindTheFadeWhenItStarts) {
    StartFirstScene();
    engine::GameObject::Create("LoadLevel").AddComponent<LoadLevel>();
    EXPECT_FALSE(Fade().Showing());
    // LoadLevel acts in its first frame and not when it is added, so the fade is checked on both
    // sides of this frame.
    RunFrames(1);
    EXPECT_TRUE(Fade().Showing());
    ASSERT_TRUE(RunUntil([this] { return Has("MainMarker"); }, 60));
    EXPECT_THAT(*requests_, testing::ElementsAre(testing::StartsWith("Main behind the fade")));
}

TEST_F(LoadSceneTest, AFadeLoadNeedsTheGameManagerAndTheSharedFadeOfTheFirstScene) {
    struct Case {
        const char* label;
        bool manager, shared, fade;
        const char* message;
    };
    const Case cases[] = {
        {"no game manager", false, true, true, "GameManager"},
        {"no shared interface", true, false, false, "SharedUIManager"},
        {"no fade panel", true, true, false, "no fade panel"},
    };
    for (const Case& c : cases) {
        // A fresh engine for each row, since the GameManager and the shared interface outlive
        // scene loads and would otherwise still be found in the next row.
        RestartEngine();
        RegisterScenes();
        withManager = c.manager;
        withShared = c.shared;
        withFade = c.fade;
        StartFirstScene();
        // Caught by hand rather than with EXPECT_THROW because the message must also name the
        // missing part.
        try {
            GameManager::LoadScene("Other", true, 0.2f);
            ADD_FAILURE() << c.label << ": no error";
        } catch (const engine::InvalidOperationError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message)) << c.label;
        }
        EXPECT_FALSE(engine().scenes().loadPending()) << c.label;
        // Without the fade the same load is fine.
        GameManager::LoadScene("Other", false, 0.2f);
        RunFrames(1);
        EXPECT_TRUE(Has("OtherMarker")) << c.label;
    }
}

}  // namespace
