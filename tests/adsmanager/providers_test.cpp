// The two networks' providers on the simulated networks: their log lines, the retry of failed
// loads, the completion of rewarded adverts, the checks of their rules of use, and that all their
// handlers run on the main thread.
#include <gmock/gmock.h>

#include <thread>

#include "adsmanager/admob_ads_provider.h"
#include "adsmanager/nexa_ads_provider_with_meditation.h"
#include "engine/core/errors.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "simulated/adnetworks/advert_overlay.h"
#include "tests/adsmanager/ads_fixture.h"

namespace {

using engine::LogLevel;
using quillo::ads::AdmobAdsProvider;
using quillo::ads::AdmobSetting;
using quillo::ads::IAdsProvider;
using quillo::ads::NexaAdsProviderWithMeditation;
using quillo::ads::NexaAdsSetting;

// Runs the real providers against networks whose fill, latency and failures come from override
// strings, and moves game time on frame by frame. A test installs the networks first and then
// calls Make, because a provider can begin its start-up or loads as soon as it is built. Results
// are read from three places: the log, the networks' reports and the rewarded callback. LineTimes
// and CloseAdvert run frames themselves, so pending loads and retries move on while they work.
// Loops over cases mostly restart the engine before each one, and those that need exact line
// counts clear the log too.
class ProvidersTest : public ads_test::AdsTest {
  protected:
    static AdmobSetting Admob(bool debug = true) {
        AdmobSetting s;
        s.debug = debug;
        s.interstitialId = "admob-i";
        s.admobRewardedId = "admob-r";
        return s;
    }
    static NexaAdsSetting Nexa(bool debug = true) {
        NexaAdsSetting s;
        s.debug = debug;
        s.appId = "nexa-app";
        s.interstitialId = "nexa-i";
        s.rewardedId = "nexa-r";
        return s;
    }
    // Both settings are stored in the fixture before a provider is built from one of them, so they
    // outlive the call and the provider itself. Each call overwrites both, so a second call also
    // changes the settings object that an earlier provider was built from.
    std::unique_ptr<IAdsProvider> Make(bool admob, bool debug = true) {
        admobSetting_ = Admob(debug);
        nexaSetting_ = Nexa(debug);
        if (admob) return std::make_unique<AdmobAdsProvider>(admobSetting_);
        return std::make_unique<NexaAdsProviderWithMeditation>(nexaSetting_);
    }

    /// How many log lines so far contain `text`.
    int Lines(const std::string& text) {
        int n = 0;
        // Entries are counted, not occurrences: an entry that holds the text twice adds one. The
        // count covers the whole log, so exact expectations need a log without lines of an earlier
        // case.
        for (const auto& e : log().entries())
            n += e.message.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    /// Game times at which lines containing `text` appeared while running `frames` frames.
    std::vector<double> LineTimes(const std::string& text, int frames) {
        std::vector<double> times;
        // Lines already in the log are counted as seen, so a case can follow another with the same
        // text and still get only its own times.
        int seen = Lines(text);
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            // Catches up with every line of this frame, all with the same time. With one line seen
            // and three now in the log, two equal times are added. A time is thus exact only to
            // one frame, which callers must allow for.
            for (int n = Lines(text); seen < n; ++seen)
                times.push_back(engine::Time::time());
        }
        return times;
    }
    /// Closes the advert on screen with its button (after the course when `watch`).
    void CloseAdvert(bool watch) {
        adnetworks::AdvertOverlay* overlay = networks().overlay();
        // There is no wait for the overlay, so a show must have put it on screen by the time this
        // is called. A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_NE(overlay, nullptr);
        if (watch) {
            ASSERT_TRUE(RunUntil([&] { return overlay->rewardGranted(); }, 600));
        } else {
            // Half a second passes before the click, too short to earn the reward: the early-close
            // cases rely on this to get the answer false.
            RunFrames(30);
        }
        overlay->closeButton()->Click();
        // A few frames let the close reach the provider before the caller looks at its state.
        RunFrames(3);
    }

    AdmobSetting admobSetting_;
    NexaAdsSetting nexaSetting_;
};

TEST_F(ProvidersTest, EachProviderLogsItsNetworksEventsAsWritten) {
    struct Case {
        bool admob;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {true,
         {"Admob - Interstitial Loaded :[]", "Admob - Reward Ads Loaded. :[]",
          "Admob - Interstitial Closed :[]", "Admob - Reward Ads Closed. :[]"}},
        {false,
         {"Nexa - Start Initialization :[]", "Nexa - Initialization Completed :[]",
          "Nexa - Reward Ads Loaded :[]", "Nexa - Interstitial Ads Loaded :[]",
          "Nexa - Interstitial Closed :[]", "Nexa - Reward Ads Rewarded :[]",
          "Nexa - Reward Ads Closed :[]"}},
    };
    for (const auto& c : cases) {
        RestartEngine();
        // The counts below are exact, so lines of the previous network must not be among them.
        log().Clear();
        InstallNetworks({"fill=1", "latency=0.2"});
        // The test closes the adverts itself; one that closed on its own could be gone before
        // CloseAdvert looks for the overlay.
        networks().SetAutoClose(false);
        auto provider = Make(c.admob);
        ASSERT_TRUE(RunUntil(
            [&] { return provider->IsInterstitialAvailable() && provider->IsRewardedAvailable(); }, 300));
        provider->ShowInterstitial();
        // Waits until the interstitial may be closed, since CloseAdvert(false) clicks after a
        // fixed number of frames without asking.
        RunUntil([&] { return networks().overlay() && networks().overlay()->closeAvailable(); }, 300);
        CloseAdvert(false);
        // The empty callback also checks that a show whose answer nobody wants goes through its
        // whole course, reward included.
        provider->ShowRewarded(nullptr);
        CloseAdvert(true);
        // One second is well over the 0.2 s latency, so the reloads after both closes are in the
        // log before the lines are counted.
        RunFrames(60);
        for (const char* line : c.lines)
            EXPECT_EQ(Lines(line), 1 + (std::string(line).find("Loaded") != std::string::npos ? 1 : 0))
                << line << " (loaded lines come twice: first load and the reload after the close)";
        EXPECT_EQ(log().Count(LogLevel::Error), 0);
    }
}

TEST_F(ProvidersTest, AFailingLoadIsTriedAgainAfterTheRetryDelayWithALineEachTime) {
    struct Case {
        bool admob;
        const char* line;
        double delay;
    };
    const Case cases[] = {
        {true, "Admob - Interstitial Load Fail : Code: 3, Message: No fill. :[]", 6.0},
        {true, "Admob - Reward Ads Failed to Load:Code: 3, Message: No fill. :[]", 6.0},
        {false, "Nexa - Interstitial Fail To Load - No fill. :[]", 5.0},
        {false, "Nexa - Rewarded Ads Load Failed : No fill. :[]", 5.0},
    };
    // Must equal the latency given to InstallNetworks below, as the expected gap is built from it.
    constexpr double kLatency = 0.5;
    for (const auto& c : cases) {
        RestartEngine();
        InstallNetworks({"fill=0", "latency=0.5", "init_latency=0"});
        auto provider = Make(c.admob);
        // In 25 s a gap of about 6.5 s gives failures near 0.5, 7, 13.5 and 20 s, and one of 5.5 s
        // gives five. Three lines are the least that prove a retry follows a retry, not just the
        // first failure.
        const std::vector<double> times = LineTimes(c.line, 60 * 25);
        ASSERT_GE(times.size(), 3u) << c.line;
        for (std::size_t i = 1; i < times.size(); ++i) {
            // The retry waits the delay, then the new load its latency; one frame of rounding each.
            EXPECT_GE(times[i] - times[i - 1], c.delay + kLatency - 1e-6) << c.line;
            // For Admob the gap must lie between 6.5 s and about 6.533 s. The lower bound catches
            // a retry that comes early, the upper one a delay that grows from try to try; the 1e-6
            // absorbs floating-point error.
            EXPECT_LE(times[i] - times[i - 1], c.delay + kLatency + 2.0 / 60 + 1e-6) << c.line;
        }
        EXPECT_FALSE(provider->IsInterstitialAvailable());
        EXPECT_FALSE(provider->IsRewardedAvailable());
    }
}

TEST_F(ProvidersTest, APendingRetrySurvivesASceneLoad) {
    engine().scenes().RegisterScene("Other", [] {});
    InstallNetworks({"fill=0", "latency=0.5", "init_latency=0"});
    auto provider = Make(true);
    const char* line = "Admob - Interstitial Load Fail";
    ASSERT_TRUE(RunUntil([&] { return Lines(line) == 1; }, 120));
    // Half a second into the wait, so the retry is surely pending and not yet due when the scene
    // changes.
    RunFrames(30);
    engine().scenes().LoadScene("Other");  // in the middle of the 6 s wait
    RunFrames(2);
    // About 5.5 s of the wait and 0.5 s of latency remain, so 8 s is enough for the second failure
    // if the timer kept running. It also leaves room for a wait that began again at the scene
    // load.
    ASSERT_TRUE(RunUntil([&] { return Lines(line) == 2; }, 60 * 8)) << "the retry still happens";
}

TEST_F(ProvidersTest, WithDebugOffOnlyTheNexaInterstitialsLoadFailureIsLogged) {
    for (bool admob : {true, false}) {
        for (const char* fill : {"fill=0", "fill=1"}) {
            RestartEngine();
            log().Clear();
            InstallNetworks({fill, "latency=0.2"});
            auto provider = Make(admob, false);
            // Eight seconds cover the first load and, for failing ones, a retry after 5 or 6 s, so
            // a line written only on retries would be caught too.
            RunFrames(60 * 8);
            // With fill=1 the run goes on through show, reward and close, whose lines must be
            // silent as well. With fill=0 nothing is ever ready and this is skipped.
            if (provider->IsRewardedAvailable()) {
                provider->ShowRewarded(nullptr);
                CloseAdvert(true);
            }
            // The failed load's own text is not a debug line: it is written whatever `debug` says,
            // to the log, since the game's standard output carries its machine-read lines.
            const bool failing = !admob && std::string(fill) == "fill=0";
            for (const auto& e : log().entries()) {
                // In the three combinations that should be silent any entry at all fails here, and
                // its text is printed.
                EXPECT_TRUE(failing) << admob << fill << ": " << e.message;
                EXPECT_EQ(e.level, LogLevel::Info);
                EXPECT_EQ(e.message, "LoadFailedException: No fill.");
            }
            // The loop above passes on an empty log, so this is what demands that the failing Nexa
            // case did write its line.
            EXPECT_EQ(log().entries().empty(), !failing) << admob << fill;
        }
    }
}

TEST_F(ProvidersTest, ARewardedAdvertAnswersTrueOnlyWhenWatchedToTheEndAndIsSpentWhateverTheEnding) {
    // One contract for both networks: the callback hears once, true only for an advert watched to
    // the end; when it hears, the advert no longer counts as ready, and a new one loads at once.
    enum class Ending { Watched, ClosedEarly, FailedToShow };
    struct Case {
        const char* label;
        bool admob;
        Ending ending;
        bool answer;
        const char* line;
    };
    const Case cases[] = {
        {"Admob watched", true, Ending::Watched, true, "Admob - Reward Ads Closed. :[]"},
        {"Admob closed early", true, Ending::ClosedEarly, false, "Admob - Reward Ads Closed. :[]"},
        {"Admob failed to show", true, Ending::FailedToShow, false,
         "Admob - Reward Ads Failed to Show:Code: 4, Message: The advert could not be shown. :[]"},
        {"Nexa watched", false, Ending::Watched, true, "Nexa - Reward Ads Rewarded :[]"},
        {"Nexa closed early", false, Ending::ClosedEarly, false, "Nexa - Reward Ads Closed :[]"},
        {"Nexa failed to show", false, Ending::FailedToShow, false, "Nexa - Reward Ads Fail To Show :[]"},
    };
    for (const auto& c : cases) {
        RestartEngine();
        log().Clear();
        std::vector<std::string> overrides{"fill=1", "latency=0.2"};
        if (c.ending == Ending::FailedToShow) overrides.push_back("show_fail=1");
        InstallNetworks(overrides);
        networks().SetAutoClose(false);
        const std::string network = c.admob ? "admob" : "nexa";
        int loads = 0;
        // Subscribed before the provider exists so that its first load is counted. Failed loads
        // count as well, which makes the number one of attempts; interstitials and the other
        // network are left out.
        auto sub = networks().advertReported.Subscribe([&](const engine::AdvertReport& r) {
            if (r.network == network && r.type == engine::AdvertType::Rewarded &&
                (r.what == "loaded" || r.what == "load_failed"))
                ++loads;
        });
        auto provider = Make(c.admob);
        ASSERT_TRUE(RunUntil([&] { return provider->IsRewardedAvailable(); }, 300)) << c.label;
        ASSERT_EQ(loads, 1) << c.label;
        const std::thread::id main = std::this_thread::get_id();
        std::vector<bool> answers;
        // Both flags are sticky: a single answer on another thread, or given while the advert
        // still counts as ready, stays visible even if a later answer is right.
        bool onMain = true, readyWhenAnswered = false;
        provider->ShowRewarded([&](bool ok) {
            // Every call is kept, so a second answer fails the comparison below even when it
            // repeats the first.
            answers.push_back(ok);
            onMain = onMain && std::this_thread::get_id() == main;
            readyWhenAnswered = readyWhenAnswered || provider->IsRewardedAvailable();
        });
        if (c.ending == Ending::FailedToShow) {
            // Ten frames are about 0.17 s, less than the 0.2 s latency. The replacement cannot
            // have arrived yet, so the check below that nothing is ready speaks of the failed
            // advert.
            ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }, 10)) << c.label;
            EXPECT_EQ(networks().overlay(), nullptr) << c.label;
            EXPECT_FALSE(provider->IsRewardedAvailable())
                << c.label << ": the failed advert is not offered again";
        } else {
            CloseAdvert(c.ending == Ending::Watched);
        }
        // Gives the replacement time to load, and a wrong second answer time to arrive, before the
        // final checks.
        RunFrames(60);
        EXPECT_EQ(answers, std::vector<bool>{c.answer}) << c.label;
        EXPECT_FALSE(readyWhenAnswered) << c.label;
        EXPECT_TRUE(onMain) << c.label;
        EXPECT_EQ(loads, 2) << c.label << ": a new advert was loaded";
        EXPECT_TRUE(provider->IsRewardedAvailable()) << c.label;
        EXPECT_EQ(Lines(c.line), 1) << c.label;
        EXPECT_EQ(log().Count(LogLevel::Error), 0) << c.label;
    }
}

TEST_F(ProvidersTest, AfterAnEarlyCloseTheNextRewardedAdvertUsesItsOwnCallback) {
    for (bool admob : {true, false}) {
        RestartEngine();
        InstallNetworks({"fill=1", "latency=0.2"});
        networks().SetAutoClose(false);
        auto provider = Make(admob);
        ASSERT_TRUE(RunUntil([&] { return provider->IsRewardedAvailable(); }, 300));
        // Separate lists show who was answered. If the first callback were kept for the second
        // advert, first would hold false and true, and second would be empty.
        std::vector<bool> first, second;
        provider->ShowRewarded([&](bool ok) { first.push_back(ok); });
        CloseAdvert(false);
        ASSERT_TRUE(RunUntil([&] { return provider->IsRewardedAvailable(); }, 300))
            << "reloaded after the close";
        provider->ShowRewarded([&](bool ok) { second.push_back(ok); });
        CloseAdvert(true);
        RunFrames(10);
        EXPECT_EQ(first, std::vector<bool>{false}) << admob;
        EXPECT_EQ(second, std::vector<bool>{true}) << admob;
    }
}

TEST_F(ProvidersTest, ShowingWithNothingLoadedIsAnInvalidOperation) {
    InstallNetworks({"fill=0"});
    for (bool admob : {true, false}) {
        // No frame runs between building the provider and the shows, so nothing can have loaded
        // even apart from fill=0.
        auto provider = Make(admob);
        EXPECT_THROW(provider->ShowInterstitial(), engine::InvalidOperationError) << admob;
        bool called = false;
        EXPECT_THROW(provider->ShowRewarded([&](bool) { called = true; }), engine::InvalidOperationError)
            << admob;
        // A refused show reports by throwing alone. A caller that waits for the callback to carry
        // on must handle the exception itself.
        EXPECT_FALSE(called);
    }
}

TEST_F(ProvidersTest, AProviderMadeFromAnotherNetworksSettingsIsAnInvalidCast) {
    InstallNetworks();
    // A third kind of settings, related to neither provider, shows that the type is checked and
    // not merely the other network's settings turned away.
    struct Other : quillo::ads::AdsProviderSettings {
        std::string Id() const override { return "OTHER"; }
    };
    const AdmobSetting admob = Admob();
    const NexaAdsSetting nexa = Nexa();
    const Other other;
    // The braces matter: with parentheses the statement would declare a variable called nexa
    // instead of constructing a provider from it.
    EXPECT_THROW(AdmobAdsProvider{nexa}, engine::InvalidCastError);
    EXPECT_THROW(AdmobAdsProvider{other}, engine::InvalidCastError);
    EXPECT_THROW(NexaAdsProviderWithMeditation{admob}, engine::InvalidCastError);
    EXPECT_THROW(NexaAdsProviderWithMeditation{other}, engine::InvalidCastError);
    // A start that was only queued by a constructor before it threw would show within these
    // frames.
    RunFrames(30);
    EXPECT_EQ(networks().admob().initState(), adnetworks::AdNetwork::InitState::NotStarted)
        << "a refused provider starts nothing";
}

TEST_F(ProvidersTest, ANexaNetworkThatFailsToStartIsNotRetried) {
    InstallNetworks({"nexa.init_fail=1", "fill=1", "latency=0.2"});
    int reports = 0;
    auto sub = networks().advertReported.Subscribe([&](const engine::AdvertReport&) { ++reports; });
    auto provider = Make(false);
    EXPECT_EQ(Lines("Nexa - Start Initialization"), 1) << "logged before the constructor returns";
    // Fifteen seconds are three times the 5 s after which a failed Nexa load is tried again, so a
    // retried start would add a second failure line.
    RunFrames(60 * 15);
    EXPECT_EQ(
        Lines("Initialization Failed:InitializationFailedException: Internal error: the Nexa network could "
              "not start. :[]"),
        1);
    EXPECT_EQ(Lines("Nexa - Initialization Completed"), 0);
    EXPECT_EQ(reports, 0) << "no advert is ever asked for";
    EXPECT_FALSE(provider->IsInterstitialAvailable());
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(ProvidersTest, AProviderThatGoesAwayMidRequestLeavesNothingBehind) {
    for (bool admob : {true, false}) {
        RestartEngine();
        log().Clear();
        InstallNetworks({"fill=0", "latency=0.3"});
        auto provider = Make(admob);
        // Forty frames are about 0.67 s, past the 0.3 s latency but far from the 6 s retry; five
        // frames are about 0.08 s.
        RunFrames(admob ? 40 : 5);  // Admob: a retry pending; Nexa: its start still awaited
        provider.reset();
        // This span is longer than a retry delay plus latency. The count is taken after it, and a
        // second equal span must add nothing, so a retry cycle that lived on would show as growth.
        RunFrames(60 * 8);
        const int lines = static_cast<int>(log().entries().size());
        RunFrames(60 * 8);
        EXPECT_EQ(static_cast<int>(log().entries().size()), lines) << admob;
        EXPECT_EQ(log().Count(LogLevel::Error), 0) << admob;
    }
}

}  // namespace
