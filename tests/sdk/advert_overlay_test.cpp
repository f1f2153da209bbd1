// A shown advert: it covers the game and pauses it, offers its close button on time, grants a
// rewarded advert's reward only when watched to the end, and closes itself headless.
#include <gmock/gmock.h>

#include <atomic>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "simulated/adnetworks/admob_interstitial_ad.h"
#include "simulated/adnetworks/admob_mobile_ads.h"
#include "simulated/adnetworks/admob_rewarded_ad.h"
#include "tests/sdk/sdk_fixture.h"

namespace {

using adnetworks::AdvertOverlay;
namespace admob = adnetworks::admob;

// Each test follows one path: the networks are installed and Admob started, an advert is loaded
// and shown, frames run while the overlay is up, and the result is read from event counters and
// from the fixture's record of reports. A test that walks through cases restarts the engine and
// clears that record for each one, so no case sees another's adverts.
class AdvertOverlayTest : public sdk_test::SdkTest {
  protected:
    /// A loaded advert of type T on a started Admob network that loads instantly.
    template <class T>
    std::shared_ptr<T> Loaded(const std::vector<std::string>& overrides = {}) {
        std::vector<std::string> all{"fill=1", "latency=0"};
        // The caller's overrides go after the two defaults, so {"show_fail=1"} installs fill=1,
        // latency=0, show_fail=1.
        all.insert(all.end(), overrides.begin(), overrides.end());
        Install(all);
        // With auto-close off an advert stays up until the test closes it, which the timing checks
        // depend on.
        networks().SetAutoClose(false);
        Initialize(networks().admob());
        auto ad = std::make_shared<T>("unit");
        ad->LoadAd(admob::AdRequest{});
        // This has to be EXPECT rather than ASSERT: a fatal assertion returns without a value,
        // which does not compile in a function that returns one.
        EXPECT_TRUE(RunUntil([&] { return ad->IsLoaded(); }, 10));
        // Drops whatever was reported while starting and loading, so that Whats() begins with the
        // outcome of Show().
        reports.clear();
        return ad;
    }
    AdvertOverlay* Overlay() { return networks().overlay(); }
    /// Runs frames until `seconds` of unscaled time have passed since the overlay opened.
    void RunUntilShownFor(double seconds) {
        // Overlay() is null when no advert is up, so it is tested first; an advert that closes too
        // early then fails the wait instead of crashing it.
        ASSERT_TRUE(RunUntil([&] { return Overlay() && Overlay()->elapsed() >= seconds; }, 2000));
    }
    std::vector<std::string> Whats() const {
        std::vector<std::string> out;
        for (const auto& r : reports)
            out.push_back(r.report.what);
        return out;
    }
    // Nothing is checked on the way, so call this only while an overlay with a close button is
    // open.
    engine::ui::RectTransform& CloseRect() {
        return *Overlay()->closeButton()->gameObject().GetComponent<engine::ui::RectTransform>();
    }
};

TEST_F(AdvertOverlayTest, AnInterstitialCoversAndPausesTheGameAndClosesFromItsButtonAfterTwoSeconds) {
    auto ad = Loaded<admob::InterstitialAd>();
    std::atomic<int> closed{0};
    ad->OnAdClosed += [&] { ++closed; };
    // Sets a known scale before the advert stops time, so the 1 expected after closing is the
    // value the game had.
    engine::Time::SetTimeScale(1.f);
    ad->Show();
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Whats(), std::vector<std::string>{"shown"});
    // Showing uses up the load; compare the failed show in the last test, which keeps it.
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(engine::AudioSystem::Current()->paused());

    // The close button appears after two seconds on screen; it is found by name once it is there.
    const double gameTime = engine::Time::time();
    // The wait counts unscaled seconds, which go on while the time scale is 0. 1.9 s is just short
    // of the delay, so the name must not be found yet.
    RunUntilShownFor(1.9);
    EXPECT_EQ(engine().world().Find(AdvertOverlay::kCloseButtonName), nullptr);
    RunUntilShownFor(AdvertOverlay::kCloseDelaySeconds);
    engine::GameObject* button = engine().world().Find(AdvertOverlay::kCloseButtonName);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(engine::Time::time(), gameTime) << "game time stands still under the advert";

    Tap(WindowCentre(*button->GetComponent<engine::ui::RectTransform>()));
    RunFrames(2);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(closed.load(), 1);
    EXPECT_EQ(Whats(), (std::vector<std::string>{"shown", "closed"}));
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(engine::AudioSystem::Current()->paused());
    // Game time was read under the advert, so a larger value now shows that the clock runs again
    // after the close.
    EXPECT_GT(engine::Time::time(), gameTime);
}

// Each pause reason is held separately. Closing the advert takes away its own, while time and
// audio stay stopped until the window's reason is cleared as well.
TEST_F(AdvertOverlayTest, AnAdvertClosingWhileTheWindowIsInTheBackgroundLeavesTheGamePaused) {
    auto ad = Loaded<admob::InterstitialAd>();
    engine::ApplicationPause& pause = engine().pause();
    ad->Show();
    ASSERT_TRUE(pause.pausedFor(engine::PauseReason::Advert));
    pause.SetPaused(engine::PauseReason::Window, true);  // the player switched to another app
    RunUntilShownFor(AdvertOverlay::kCloseDelaySeconds);
    Overlay()->Close();
    RunFrames(1);
    EXPECT_FALSE(pause.pausedFor(engine::PauseReason::Advert));
    EXPECT_TRUE(engine::Application::isPaused()) << "still in the background";
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(engine::AudioSystem::Current()->paused());
    pause.SetPaused(engine::PauseReason::Window, false);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(engine::AudioSystem::Current()->paused());
}

TEST_F(AdvertOverlayTest, ARewardedAdvertGrantsItsRewardOnlyWhenWatchedToTheEnd) {
    struct Case {
        double closeAfter;
        bool rewarded;
    };
    // The last two cases bracket the moment the reward is earned: closing at 4.9 s gives nothing,
    // closing at 5.5 s gives exactly one reward.
    for (const Case c : {Case{1.0, false}, Case{4.9, false}, Case{5.5, true}}) {
        RestartEngine();
        // The record belongs to the fixture and not to the engine, so a restart alone does not
        // empty it.
        reports.clear();
        auto ad = Loaded<admob::RewardedAd>();
        std::atomic<int> rewards{0}, closed{0};
        ad->OnUserEarnedReward += [&](const admob::Reward&) { ++rewards; };
        ad->OnAdClosed += [&] { ++closed; };
        ad->Show();
        ASSERT_NE(Overlay(), nullptr);
        EXPECT_TRUE(Overlay()->closeAvailable()) << "a rewarded advert can be closed at any time";
        RunUntilShownFor(c.closeAfter);
        Tap(WindowCentre(CloseRect()));
        RunFrames(2);
        EXPECT_EQ(closed.load(), 1) << c.closeAfter;
        EXPECT_EQ(rewards.load(), c.rewarded ? 1 : 0) << c.closeAfter;
        // The order matters too: the reward is reported before the close, never after it.
        const std::vector<std::string> expected =
            c.rewarded ? std::vector<std::string>{"shown", "rewarded", "closed"}
                       : std::vector<std::string>{"shown", "closed"};
        EXPECT_EQ(Whats(), expected) << c.closeAfter;
    }
}

TEST_F(AdvertOverlayTest, HeadlessAdvertsRunTheirCourseAndCloseThemselves) {
    struct Case {
        bool rewarded;
        double closesAt;
    };
    for (const Case c : {Case{false, 3.0}, Case{true, 6.0}}) {
        RestartEngine();
        reports.clear();
        // Held through the base type so that both kinds of advert share the steps below.
        std::shared_ptr<admob::FullScreenAd> ad;
        if (c.rewarded) {
            ad = Loaded<admob::RewardedAd>();
        } else {
            ad = Loaded<admob::InterstitialAd>();
        }
        // This must come after Loaded, which turns auto-close off, and before the advert is shown.
        networks().SetAutoClose(true);
        ad->Show();
        // Game time stands still under an advert, so the start is read from the unscaled clock,
        // the same one that stamps each report.
        const double shownAt = engine().timeState().unscaledTime;
        ASSERT_TRUE(RunUntil([&] { return !Reports("closed").empty(); }, 600));
        const double closedAt = Reports("closed").front().time;
        // The tolerance is three frames at 60 per second, 0.05 s: an interstitial has to close
        // between 2.95 and 3.05 s after it was shown.
        EXPECT_NEAR(closedAt - shownAt, c.closesAt, 3.0 / 60) << c.rewarded;
        EXPECT_EQ(Reports("rewarded").size(), c.rewarded ? 1u : 0u);
    }
}

TEST_F(AdvertOverlayTest, TheOverlayIsAboveEveryCanvasOfTheGame) {
    auto ad = Loaded<admob::InterstitialAd>();
    engine::GameObject& canvasGo = engine::GameObject::Create("GameCanvas");
    canvasGo.AddComponent<engine::ui::Canvas>().sortingOrder = 1000;
    canvasGo.AddComponent<engine::ui::RectTransform>();
    engine::GameObject& buttonGo = engine::GameObject::Create("Play", &canvasGo.transform());
    // The button fills the canvas, so the middle of the screen is sure to hit it.
    buttonGo.AddComponent<engine::ui::RectTransform>().StretchToParent();
    buttonGo.AddComponent<engine::ui::Image>();
    int clicks = 0;
    buttonGo.AddComponent<engine::ui::Button>().AddListener([&] { ++clicks; });
    const engine::Vec2 middle(static_cast<float>(engine::Screen::width()) / 2.f,
                              static_cast<float>(engine::Screen::height()) / 2.f);
    // This first press proves that the button can be reached. Without it, an unchanged count under
    // the advert would prove nothing.
    Tap(middle);
    EXPECT_EQ(clicks, 1);
    ad->Show();
    Tap(middle);
    EXPECT_EQ(clicks, 1) << "the advert's backdrop takes the press";
}

TEST_F(AdvertOverlayTest, ARefusedConsentServesNonPersonalisedAdverts) {
    struct Case {
        bool agreed;
        const char* label;
    };
    for (const Case c : {Case{true, "Personalised"}, Case{false, "Non-personalised"}}) {
        RestartEngine();
        reports.clear();
        // The steps of Loaded are written out here because consent is set between installing the
        // networks and starting Admob, and Loaded does both in one go.
        Install({"fill=1", "latency=0"});
        admob::MobileAds::SetUserConsent(c.agreed);
        Initialize(networks().admob());
        auto ad = std::make_shared<admob::InterstitialAd>("unit");
        ad->LoadAd(admob::AdRequest{});
        ASSERT_TRUE(RunUntil([&] { return ad->IsLoaded(); }, 10));
        ad->Show();
        ASSERT_NE(Overlay(), nullptr);
        EXPECT_EQ(Overlay()->creative().personalised, c.agreed);
        std::vector<std::string> texts;
        // Gathers the text of every label under the overlay; Contains then ignores their order and
        // any further labels.
        for (auto* text : Overlay()->gameObject().GetComponentsInChildren<engine::ui::Text>())
            texts.push_back(text->text());
        EXPECT_THAT(texts, testing::Contains(c.label));
        EXPECT_THAT(texts, testing::Contains("Test advert"));
        EXPECT_THAT(texts, testing::Contains("Admob · Interstitial"));
        // The record was not cleared after loading, so this covers every report since Install and
        // not just the one for the show.
        for (const auto& r : reports)
            EXPECT_EQ(r.report.personalised, c.agreed) << r.report.what;
    }
}

TEST_F(AdvertOverlayTest, AShowThatCannotHappenIsReportedAndLeavesALoadedAdvertLoaded) {
    // The network's show failure.
    auto ad = Loaded<admob::InterstitialAd>({"show_fail=1"});
    std::atomic<int> failures{0};
    std::string reason;
    ad->OnAdFailedToShow += [&](const admob::AdError& e) {
        reason = e.message;
        ++failures;
    };
    ad->Show();
    RunFrames(2);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(failures.load(), 1);
    // A failed show does not use up the load, so the same advert could be shown again.
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(Whats(), std::vector<std::string>{"show_failed"});

    // An advert that is not loaded, and a second advert while one is on screen.
    RestartEngine();
    reports.clear();
    auto first = Loaded<admob::InterstitialAd>();
    auto second = std::make_shared<admob::InterstitialAd>("other");
    // Uses the networks that Loaded has just installed; with no latency, one frame is enough for
    // this load.
    second->LoadAd(admob::AdRequest{});
    RunFrames(1);
    auto unloaded = std::make_shared<admob::InterstitialAd>("never");
    std::vector<std::string> reasons;
    second->OnAdFailedToShow += [&](const admob::AdError& e) { reasons.push_back(e.message); };
    unloaded->OnAdFailedToShow += [&](const admob::AdError& e) { reasons.push_back(e.message); };
    // The order of these calls decides the reasons. The unloaded advert is refused while the
    // screen is still free, so its reason is that it is not ready; the second is loaded and
    // refused because the first is already up.
    unloaded->Show();
    first->Show();
    second->Show();
    RunFrames(2);
    EXPECT_EQ(reasons,
              (std::vector<std::string>{"The advert is not ready.", "Another advert is on screen."}));
    EXPECT_TRUE(second->IsLoaded());
}

}  // namespace
