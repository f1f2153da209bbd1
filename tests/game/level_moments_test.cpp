// The moments around a win and a loss: the burst from the end disc in the theme's colours, the
// ball's splash and the shake of a death with the failed panel's short hold before it moves in,
// the failed card that closes the bands it does not show, and the note of an advert closed early.
#include <gmock/gmock.h>

#include <set>
#include <tuple>

#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tap.h"
#include "game/gameplay/camera_follower.h"
#include "game/gameplay/win_burst.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/ui_manager.h"
#include "simulated/adnetworks/ad_networks.h"
#include "simulated/adnetworks/advert_overlay.h"
#include "tests/game/game_fixture.h"

namespace {

// Checks what the player sees in the moments after a win, a death or an advert closed early. The
// tests let real frames run and read the particle systems, the camera and the failed panel
// afterwards, instead of calling the effects directly. The helpers below fetch the panel from the
// UIManager at each call, because a new level builds its interface again. Waits are bounded by a
// number of frames, so an effect that does not happen fails the test instead of hanging it.
class LevelMomentsTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // A high count of passes keeps interstitial adverts from covering the panels and taking
        // the taps.
        quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 1000);
    }
    static LevelFailedPanel& Failed() { return *UIManager::Instance()->_levelFailedPanel; }
    engine::SyntheticInput& pointer() { return engine::CurrentInput().synthetic(); }
    bool RunUntilShown(const ShowHidable& panel) {
        return RunUntil([&] { return panel.CurrentShowState() == ShowState::Show; }, 120);
    }
    // Rounds the channels to whole bytes so that colours can be compared exactly and kept in a
    // set. Adding 0.5 before the cut rounds to the nearest value: 0.5 becomes 127.5, then 128.
    // This holds for channels that are not negative.
    static std::tuple<int, int, int> Rgb(const engine::Color& c) {
        return {static_cast<int>(c.r * 255.f + 0.5f), static_cast<int>(c.g * 255.f + 0.5f),
                static_cast<int>(c.b * 255.f + 0.5f)};
    }
    static engine::ParticleSystem& Particles(const char* object) {
        engine::GameObject* go = engine::Engine::Get().world().Find(object);
        // Throwing with the object's name makes the test fail with a message that says which
        // object is absent or has no particles, where a null reference would crash the whole run.
        if (!go || !go->GetComponent<engine::ParticleSystem>()) throw std::runtime_error(object);
        return *go->GetComponent<engine::ParticleSystem>();
    }
};

TEST_F(LevelMomentsTest, AWinBurstsFromTheEndDiscInTheThemesColours) {
    LevelManager& level = StartLevel(2);
    ASSERT_TRUE(RunUntilFadeHidden());
    const WinBurst* burst = engine().world().FindObjectOfType<WinBurst>();
    ASSERT_NE(burst, nullptr);
    // The position is copied before the landing, as the height that the particles are measured
    // against.
    const engine::Vec3 disc = level.Creator()->EndPoint()->transform().position();
    LandOnTheEndPoint(level, Freeze(level));
    ASSERT_EQ(level.CurrentState(), LevelManager::State::Over);
    // Colours from the burst's systems go into one set, so it does not matter which system carries
    // which colour. Others may occur too; the three theme colours just have to be among them.
    std::set<std::tuple<int, int, int>> colours;
    for (const auto& system : burst->_particles) {
        ASSERT_TRUE(system);
        EXPECT_GT(system->particleCount(), 0u);
        for (const auto& p : system->particles()) {
            colours.insert(Rgb(p.color));
            EXPECT_NEAR(p.position.y, disc.y, 1.5f) << "from the disc";
        }
    }
    const Theme& theme = level.Theme();
    EXPECT_TRUE(colours.count(Rgb(theme.ballColor)));
    EXPECT_TRUE(colours.count(Rgb(theme.platformColor)));
    EXPECT_TRUE(colours.count(Rgb(theme.colors.GetColorForKey("accent"))));
}

TEST_F(LevelMomentsTest, ADeathSplashesAndShakesAndTheFailedPanelHoldsAMomentBeforeItMovesIn) {
    LevelManager& level = StartLevel(2);
    ASSERT_TRUE(RunUntilFadeHidden());
    Player& ball = Freeze(level);
    engine::ParticleSystem& splash = Particles("DeathSplash");
    const CameraFollower& camera = *engine::Camera::main()->GetComponent<CameraFollower>();
    DieOnAnEnemyTile(ball);
    ASSERT_EQ(level.CurrentState(), LevelManager::State::Over);
    ASSERT_GT(splash.particleCount(), 0u) << "the ball splashes";
    for (const auto& p : splash.particles())
        EXPECT_EQ(Rgb(p.color), Rgb(level.BallNormalColor())) << "in the ball's colour";
    EXPECT_TRUE(camera.Shaking());
    // The panel opens on the loss, as ever, but shows nothing while the death reads.
    EXPECT_TRUE(Failed().Showing());
    const auto* fade = Failed().GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(fade, nullptr);
    // No single frame may show the panel during this hold. Its state is already ShowAnimation
    // while the alpha is exactly 0, which tells a delayed entrance from one that is merely slow to
    // fade in.
    RunFrames(20);  // a third of a second
    EXPECT_EQ(Failed().CurrentShowState(), ShowState::ShowAnimation);
    EXPECT_EQ(fade->alpha(), 0.f) << "still holding";
    // The shake has to be over within a second of frames, and the panel is waited for afterwards,
    // so the two may overlap in time.
    ASSERT_TRUE(RunUntil([&] { return !camera.Shaking(); }, 60)) << "the shake is short";
    ASSERT_TRUE(RunUntilShown(Failed()));
    EXPECT_EQ(fade->alpha(), 1.f);
}

TEST_F(LevelMomentsTest, TheFailedCardClosesTheBandsItDoesNotShow) {
    struct Case {
        const char* what;
        bool record;
        bool rewardedReady;
    };
    // The order matters: heights is filled in this order and compared by index at the end. Index 0
    // shows both bands, 1 lacks the record, 2 lacks the continue and 3 lacks both.
    const Case cases[] = {{"record and continue", true, true},
                          {"no record", false, true},
                          {"record, restart only", true, false},
                          {"neither", false, false}};
    std::vector<float> heights;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One pass at level 3 gives 3 points, which beats a best of 0 and stays far below a
        // million.
        PrefManager::SetInt("BestScore", c.record ? 0 : 1'000'000);
        LevelManager& level = StartLevel(3);
        Player& ball = Freeze(level);
        PassCurrentStage(level);
        if (c.rewardedReady) {
            ASSERT_TRUE(
                RunUntil([] { return quillo::ads::AdsManager::Instance()->IsRewardedAvailable(); }, 600));
        } else {
            // A second loss of the level offers no continue.
            ball.SetActiveFlag(true);
            ball.SetIsDied(true);
            level.ContinueTheGame();
            // The panel has to be closed before the ball dies again, because a level end while it
            // still shows is refused with an exception.
            ASSERT_TRUE(RunUntil([] { return !Failed().Showing(); }, 120));
            Freeze(level);
            // The first loss made 3 the best score, and an equal score is no record. This pass
            // lifts the second loss above it; with a best of a million it changes nothing.
            PassCurrentStage(level);  // beyond the best the first loss stored
        }
        ball.SetActiveFlag(true);
        ball.SetIsDied(true);
        ASSERT_TRUE(RunUntilShown(Failed()));
        heights.push_back(Failed().CardHeight());
        // What shows sits inside the card, top to bottom, without gaps wider than the bands'.
        std::vector<engine::Rect> shown;
        // Listed from top to bottom, since the gap check below compares neighbours in this order.
        // A band that is switched off is skipped, so its two neighbours are then measured against
        // each other and reveal a hole left between them.
        for (const char* name : {"Progress", "ProgressRow", "ScoreCaption", "Score", "NewRecord",
                                 "ContinueGroup", "RestartButton"}) {
            const engine::GameObject* go = nullptr;
            for (const auto* rect : Failed().GetComponentsInChildren<engine::ui::RectTransform>(true)) {
                if (rect->gameObject().name() == name) go = &rect->gameObject();
            }
            ASSERT_NE(go, nullptr) << name;
            if (go->activeInHierarchy())
                shown.push_back(go->GetComponent<engine::ui::RectTransform>()->worldRect());
        }
        for (std::size_t i = 1; i < shown.size(); ++i) {
            // A rectangle's y is its lower edge and grows upwards. If the upper band starts at 300
            // and the lower one has y 200 and height 80, the gap is 300 - 280 = 20. A negative
            // result means they overlap.
            const float gap = shown[i - 1].y - (shown[i].y + shown[i].height);
            EXPECT_GE(gap, -0.5f) << "band " << i << " overlaps the one above";
            EXPECT_LE(gap, 60.f) << "an empty band above band " << i;
        }
    }
    EXPECT_GT(heights[0], heights[1]) << "no record: a shorter card";
    EXPECT_GT(heights[0], heights[2]) << "no continue: a shorter card";
    EXPECT_GT(heights[1], heights[3]);
    // Both differences remove the record band, once with the continue shown and once without.
    // Equal results mean that the bands close independently of each other.
    EXPECT_FLOAT_EQ(heights[0] - heights[1], heights[2] - heights[3]) << "the record's band and its gap";
}

TEST_F(LevelMomentsTest, ARewardedAdvertClosedEarlyAsksForItToBeWatchedToTheEndAndKeepsContinue) {
    auto& networks = engine().Service<adnetworks::AdNetworks>();
    // Keeps the advert on screen until the test taps its close button, which makes closing it
    // early possible.
    networks.SetAutoClose(false);
    LevelManager& level = StartLevel(2);
    Player& ball = Freeze(level);
    ASSERT_TRUE(RunUntil([] { return quillo::ads::AdsManager::Instance()->IsRewardedAvailable(); }, 600));
    ball.SetActiveFlag(true);
    ball.SetIsDied(true);
    ASSERT_TRUE(RunUntilShown(Failed()));
    ASSERT_NE(Failed().WatchNote(), nullptr);
    EXPECT_FALSE(Failed().WatchNote()->activeSelf());
    // Measured with the panel fully shown and the note still hidden, so the later growth can be
    // put down to the note.
    const float before = Failed().CardHeight();
    ASSERT_TRUE(engine::ui::TapButton(pointer(), *Failed().ContinueButton()));
    ASSERT_TRUE(RunUntil([&] { return networks.IsShowing(); }, 10));
    // The time comes from the advert's own clock, not from a count of frames. Closing at this
    // point is before the end, so no reward is given and the level stays over.
    ASSERT_TRUE(RunUntil([&] { return networks.overlay()->elapsed() >= 2.0; }, 600));
    ASSERT_TRUE(engine::ui::TapButton(pointer(), *networks.overlay()->closeButton()));
    ASSERT_TRUE(RunUntil([&] { return !networks.IsShowing(); }, 10));
    RunFrames(2);
    EXPECT_EQ(level.CurrentState(), LevelManager::State::Over) << "no reward, no continue";
    EXPECT_TRUE(Failed().WatchNote()->activeInHierarchy());
    EXPECT_EQ(Failed().WatchNote()->GetComponent<engine::ui::Text>()->text(), "Watch to the end to continue");
    EXPECT_TRUE(Failed()._continueGroup->activeSelf()) << "continue stays on offer";
    EXPECT_GT(Failed().CardHeight(), before) << "the card makes room for the note";
    // Once the next advert has loaded, continue takes a press again and the run goes on.
    ASSERT_TRUE(RunUntil([] { return Failed().ContinueButton()->IsInteractable(); }, 600));
    // From here the advert runs to its end by itself and earns the reward. The wait of 60 x 40
    // frames, 40 seconds, leaves room for its full length.
    networks.SetAutoClose(true);
    ASSERT_TRUE(engine::ui::TapButton(pointer(), *Failed().ContinueButton()));
    ASSERT_TRUE(RunUntil([&] { return level.CurrentState() == LevelManager::State::Playing; }, 60 * 40));
    // The first play and one continue. The advert that was closed early has not been counted.
    EXPECT_EQ(level.PlayCount(), 2);
}

}  // namespace
