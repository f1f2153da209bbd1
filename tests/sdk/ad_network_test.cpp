// The simulated networks: what a load, an initialisation and a show failure report, on which
// thread and when, and that the same seed gives the same results at the same frames however the
// network's thread is timed, or whether there is one.
#include <gmock/gmock.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/platform/main_thread_dispatcher.h"
#include "simulated/adnetworks/admob_interstitial_ad.h"
#include "simulated/adnetworks/admob_mobile_ads.h"
#include "simulated/adnetworks/admob_rewarded_ad.h"
#include "simulated/adnetworks/nexa_mediation_service.h"
#include "tests/sdk/sdk_fixture.h"

namespace {

using adnetworks::AdNetwork;
using adnetworks::AdNetworks;
using adnetworks::AdvertType;
namespace admob = adnetworks::admob;

class AdNetworkTest : public sdk_test::SdkTest {
  protected:
    engine::EngineConfig MakeConfig() override {
        engine::EngineConfig config = SdkTest::MakeConfig();
        config.singleThreaded = singleThreaded_;
        return config;
    }
    /// The engines made from now on have no threads (as in a browser).
    bool singleThreaded_ = false;
};

TEST_F(AdNetworkTest, ALoadAnswersWithinTheLatencyRangeAsTheFillRateSays) {
    struct Case {
        const char* fill;
        bool loaded;
        const char* error;
    };
    const Case cases[] = {{"fill=1", true, ""}, {"fill=0", false, "Code: 3, Message: No fill."}};
    for (const auto& c : cases) {
        // Each case starts from a new engine and an empty report list, so the count of reports
        // below belongs to this case alone.
        RestartEngine();
        reports.clear();
        Install({c.fill, "latency_min=0.5", "latency_max=1.5"});
        Initialize(networks().admob());
        auto ad = std::make_shared<admob::InterstitialAd>("unit-1");
        std::atomic<int> loaded{0}, failed{0};
        std::string error;
        ad->OnAdLoaded += [&] { ++loaded; };
        ad->OnAdFailedToLoad += [&](const admob::AdError& e) {
            // The text is written before the counter is raised. The main thread reads it after it
            // has seen the counter change, and this order is what makes reading the plain string
            // sound.
            error = e.ToString();
            ++failed;
        };
        const double asked = engine().timeState().unscaledTime;
        ad->LoadAd(admob::AdRequest{});
        // Even a load that will succeed must not be answered inside the call that asks for it.
        EXPECT_FALSE(ad->IsLoaded());
        ASSERT_TRUE(RunUntil([&] { return loaded + failed > 0; }, 600)) << c.fill;
        const double answered = engine().timeState().unscaledTime;
        EXPECT_GE(answered - asked, 0.5 - 1e-9) << c.fill;
        // The answer is noticed at the end of a frame, so it may seem up to one frame late: due at
        // 1.5 s, it can be seen at about 1.517 s. The 1e-9 allows for rounding.
        EXPECT_LE(answered - asked, 1.5 + 1.0 / 60 + 1e-9) << c.fill;
        EXPECT_EQ(ad->IsLoaded(), c.loaded) << c.fill;
        EXPECT_EQ(loaded.load(), c.loaded ? 1 : 0) << c.fill;
        // On a successful load no failure handler runs, so the text must still be empty.
        EXPECT_EQ(error, c.error) << c.fill;
        ASSERT_EQ(reports.size(), 1u) << c.fill;
        EXPECT_EQ(reports[0].report.network, "admob");
        EXPECT_EQ(reports[0].report.type, AdvertType::Interstitial);
        EXPECT_EQ(reports[0].report.what, c.loaded ? "loaded" : "load_failed");
    }
}

TEST_F(AdNetworkTest, EventsAreRaisedOnTheNetworksThreadAndPostedWorkRunsOnTheMainThread) {
    Install({"latency=0.1"});
    AdNetwork& network = networks().admob();
    Initialize(network);
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<bool> onNetworkThread{false}, onOtherThread{false};
    // A default thread id stands for no thread, so it doubles as the mark that the posted work has
    // not run yet.
    std::thread::id postedOn;
    auto ad = std::make_shared<admob::RewardedAd>("unit-r");
    auto& dispatcher = engine().Service<engine::MainThreadDispatcher>();
    ad->OnAdLoaded += [&] {
        onNetworkThread = network.OnNetworkThread();
        onOtherThread = std::this_thread::get_id() != main;
        // The handler itself runs on the network's thread; what it posts is held by the dispatcher
        // until the main thread takes it up.
        dispatcher.Post([&] { postedOn = std::this_thread::get_id(); });
    };
    ad->LoadAd(admob::AdRequest{});
    ASSERT_TRUE(RunUntil([&] { return postedOn != std::thread::id(); }, 120));
    EXPECT_TRUE(onNetworkThread);
    EXPECT_TRUE(onOtherThread);
    EXPECT_EQ(postedOn, main);
}

TEST_F(AdNetworkTest, ALoadAskedForOnceTheScheduleHasEmptiedIsStillAnswered) {
    Install({"fill=1", "latency=0.1"});
    AdNetwork& network = networks().admob();
    Initialize(network);
    for (int round = 0; round < 3; ++round) {
        // Waits until nothing is pending and then runs two idle frames, so each load arrives at a
        // network with an empty schedule. A network that stopped serving once it ran dry would
        // fail here.
        ASSERT_TRUE(RunUntil([&] { return network.pendingCount() == 0; }, 120)) << round;
        RunFrames(2);
        auto ad = std::make_shared<admob::InterstitialAd>("unit-" + std::to_string(round));
        std::atomic<int> loaded{0};
        ad->OnAdLoaded += [&] { ++loaded; };
        ad->LoadAd(admob::AdRequest{});
        ASSERT_TRUE(RunUntil([&] { return loaded > 0; }, 120)) << round;
        EXPECT_TRUE(ad->IsLoaded()) << round;
    }
}

TEST_F(AdNetworkTest, LoadsFailUntilTheNetworkHasStartedAndAFailedStartFailsThemAll) {
    struct Case {
        const char* override;
        bool started;
    };
    // The fill rate is 1 in both cases, so a failed load can be put down to the start and not to
    // chance.
    for (const Case c : {Case{"admob.init_fail=0", true}, Case{"admob.init_fail=1", false}}) {
        RestartEngine();
        Install({c.override, "fill=1", "latency=0.1"});
        std::optional<admob::InitializationStatus> status;
        admob::MobileAds::Initialize([&](const admob::InitializationStatus& s) { status = s; });
        // Asked for before the start has completed, this load must fail in both cases, even where
        // the start then succeeds.
        auto early = std::make_shared<admob::InterstitialAd>("unit-1");
        std::atomic<bool> earlyFailed{false};
        early->OnAdFailedToLoad += [&](const admob::AdError&) { earlyFailed = true; };
        early->LoadAd(admob::AdRequest{});  // before the start has completed
        ASSERT_TRUE(RunUntil([&] { return status.has_value() && earlyFailed; }, 600)) << c.override;
        EXPECT_EQ(status->succeeded, c.started) << c.override;
        auto later = std::make_shared<admob::InterstitialAd>("unit-1");
        later->LoadAd(admob::AdRequest{});
        // 30 frames are half a second against a latency of 0.1 s, so an advert still not loaded
        // was refused and is not merely late.
        RunFrames(30);
        EXPECT_EQ(later->IsLoaded(), c.started) << c.override;
    }
}

TEST_F(AdNetworkTest, TheSameSeedGivesTheSameResultsAtTheSameFramesHoweverTheThreadIsTimed) {
    // Loads on both networks, some due in the frame they are asked in, with the networks' threads
    // either instant or far slower than the virtual clock: every report lands on the same frame
    // with the same outcome, because the main thread waits for a due result.
    const auto run = [this](int workMilliseconds, bool mainThreadOnly) {
        singleThreaded_ = mainThreadOnly;
        RestartEngine();
        reports.clear();
        adnetworks::AdNetworkBehaviour behaviour;
        behaviour.fillRate = 0.5f;
        behaviour.minLoadLatency = 0.f;
        behaviour.maxLoadLatency = 0.3f;
        behaviour.initLatency = 0.f;
        behaviour.workMilliseconds = workMilliseconds;
        behaviour.workOnVirtualClock = true;  // a slow thread even though this engine is headless
        InstallWith(behaviour);
        Initialize(networks().admob());
        Initialize(networks().nexa());
        std::vector<std::shared_ptr<adnetworks::Advert>> ads;
        for (int i = 0; i < 12; ++i) {
            if (i % 2 == 0) {
                auto ad = std::make_shared<admob::InterstitialAd>("unit-" + std::to_string(i));
                ad->LoadAd(admob::AdRequest{});
                ads.push_back(ad);
            } else {
                auto ad = adnetworks::nexa::MediationService::CreateRewardedAd("unit-" + std::to_string(i));
                (void)ad->LoadAsync();
                ads.push_back(ad);
            }
            RunFrames(i % 3);
        }
        RunFrames(60);
        std::vector<std::string> out;
        for (const auto& r : reports)
            out.push_back(std::to_string(r.frame) + " " + r.report.network + " " + r.report.what);
        return out;
    };
    const auto instant = run(0, false);
    const auto slow = run(15, false);
    // Without threads the main thread does the work where it would have waited for it.
    const auto mainThreadOnly = run(15, true);
    EXPECT_EQ(instant.size(), 12u);
    EXPECT_EQ(instant, slow);
    EXPECT_EQ(instant, mainThreadOnly);
    EXPECT_THAT(instant, testing::Contains(testing::HasSubstr("loaded")));
    EXPECT_THAT(instant, testing::Contains(testing::HasSubstr("load_failed")));
}

TEST_F(AdNetworkTest, ADeliveryPlanTakesThePlaceOfTheDuePointsAndDeliversWhatItNamesInItsOrder) {
    // As a replay drives the networks: a delivery is raised in the frame the plan names it, whatever
    // its due point, through the network's thread as ever; one the plan names that is not waiting
    // is passed over.
    Install({"fill=1", "latency=0.1"});
    AdNetwork& network = networks().admob();
    std::vector<std::uint64_t> pumped;
    engine::AdvertDeliveries& deliveries = networks().deliveries();
    const engine::Subscription noted = deliveries.delivered.Subscribe([&](const engine::AdvertDelivery& d) {
        EXPECT_EQ(deliveries.NetworkName(d.network), "admob");
        pumped.push_back(d.sequence);
    });
    Initialize(network);
    ASSERT_EQ(pumped.size(), 1u);
    const std::uint64_t started = pumped[0];
    pumped.clear();
    reports.clear();

    std::vector<engine::PlannedAdvertDelivery> plan;
    deliveries.SetPlan([&] { return plan; });
    auto first = std::make_shared<admob::InterstitialAd>("unit-1");
    auto second = std::make_shared<admob::InterstitialAd>("unit-2");
    first->LoadAd(admob::AdRequest{});
    second->LoadAd(admob::AdRequest{});
    RunFrames(60);  // ten times their latency
    EXPECT_TRUE(pumped.empty());
    EXPECT_EQ(network.pendingCount(), 2u);

    // Nexa's index names nothing waiting; index 7 names no network at all.
    plan = {{AdNetworks::kAdmobIndex, started + 2},
            {AdNetworks::kNexaIndex, started + 40},
            {7, started + 1},
            {AdNetworks::kAdmobIndex, started + 1}};
    RunFrames(1);
    plan.clear();
    RunFrames(5);
    EXPECT_THAT(pumped, testing::ElementsAre(started + 2, started + 1));
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_TRUE(second->IsLoaded());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].frame, reports[1].frame);

    deliveries.SetPlan({});
    auto third = std::make_shared<admob::InterstitialAd>("unit-3");
    third->LoadAd(admob::AdRequest{});
    EXPECT_TRUE(RunUntil([&] { return third->IsLoaded(); }, 60)) << "the due points again";
}

}  // namespace

TEST_F(AdNetworkTest, EachDeliveryIsAnnouncedWithItsNetworksIndexBeforeItsReportWhateverAListenerThrows) {
    Install({"fill=1", "latency=0.1"});
    engine::AdvertDeliveries& deliveries = networks().deliveries();
    EXPECT_EQ(deliveries.NetworkIndex("admob"), AdNetworks::kAdmobIndex);
    EXPECT_EQ(deliveries.NetworkIndex("nexa"), AdNetworks::kNexaIndex);
    EXPECT_EQ(deliveries.NetworkName(9), "network 9");
    std::vector<std::string> heard;
    const engine::Subscription failing = deliveries.delivered.Subscribe(
        [](const engine::AdvertDelivery&) { throw std::runtime_error("boom"); });
    const engine::Subscription noting = deliveries.delivered.Subscribe([&](const engine::AdvertDelivery& d) {
        // With the number of reports the networks' own listeners had heard by then.
        heard.push_back(deliveries.NetworkName(d.network) + (d.report ? " " + d.report->what : " -") + " " +
                        std::to_string(reports.size()));
    });
    Initialize(networks().nexa());
    auto ad = adnetworks::nexa::MediationService::CreateInterstitialAd("unit");
    ad->LoadAsync();
    ASSERT_TRUE(RunUntil([&] { return ad->adState() == adnetworks::nexa::AdState::Loaded; }, 120));
    // The start carries no report; the load's is announced before the networks' listeners hear it.
    EXPECT_THAT(heard, testing::ElementsAre("nexa - 0", "nexa loaded 0"));
    ASSERT_EQ(reports.size(), 1u) << "a listener that throws stops nothing";
    EXPECT_EQ(reports[0].report.what, "loaded");
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "A delivery listener failed: boom"));
}
