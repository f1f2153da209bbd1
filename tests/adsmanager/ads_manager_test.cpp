// The ads manager's rules with stand-in providers: the interstitial countdown, the pacing switch,
// availability with weights and provider ids, the weighted draw, and rewarded requests with
// nothing ready. No frame runs, so the manager never starts the real networks here.
#include <gmock/gmock.h>

#include <cmath>

#include "adsmanager/ads_manager_extension.h"
#include "tests/adsmanager/ads_fixture.h"

namespace {

using quillo::ads::AdsManager;

// Drives the ads manager with fake providers and reads the outcome from two places: the show
// counters on the fakes and the countdown kept in PrefManager. Each fake is registered with an
// interstitial weight, then a rewarded weight. Tests that change the pacing range write the
// settings first, restart the engine and only then create the manager. Game-overs are simulated by
// calling the pacing step directly, often through Pace, and the stored count carries the state
// from one step to the next. Calls are checked as soon as they return, so an answer or a show has
// to happen inside the call.
class AdsManagerTest : public ads_test::AdsTest {
  protected:
    /// Runs `overs` pacing steps; returns the 1-based game-overs at which one showed.
    std::vector<int> Pace(AdsManager& manager, int overs) {
        std::vector<int> shown;
        for (int i = 1; i <= overs; ++i) {
            // Reset for each step, so a true left from the previous game-over cannot be counted
            // again.
            bool showing = false;
            manager.ShowOrPassInterstitialIfCan(showing);
            if (showing) shown.push_back(i);
        }
        return shown;
    }
};

TEST_F(AdsManagerTest, TheCountdownShowsAnInterstitialAfterTheDrawnNumberOfGameOvers) {
    struct Case {
        int min, max;
        std::vector<int> shownAt;
    };
    // Trace of 2..2: game-over 1 draws 2 and stores 1, game-over 2 stores 0, game-over 3 shows and
    // stores a new 2 without counting it down. The cycle is therefore the drawn number plus one,
    // giving 3, 6, 9; a range of 0..0 shows on every game-over.
    const Case cases[] = {
        {2, 2, {3, 6, 9}},
        {0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {1, 1, {2, 4, 6, 8, 10}},
        {3, 3, {4, 8}},
    };
    for (const auto& c : cases) {
        WriteAdsSettings(c.min, c.max);
        RestartEngine();
        // The expected lists assume that no count is stored yet. The 2..2 case ends its tenth
        // game-over with 1 left, and starting 0..0 from that would pass once before the first
        // show.
        quillo::ads::PrefManager::Clear();  // a fresh install
        AdsManager& manager = NewManager();
        auto admob = AddFake(manager, "ADMOB", 1.f, 1.f);
        EXPECT_EQ(Pace(manager, 10), c.shownAt) << c.min << ".." << c.max;
        // Ties the flag to a real show: each game-over reported as showing must have reached the
        // provider exactly once.
        EXPECT_EQ(admob->interstitialShows, static_cast<int>(c.shownAt.size()));
    }
}

TEST_F(AdsManagerTest, ADrawnRangeGivesEachDrawnCountOfPassesBeforeTheNextShow) {
    WriteAdsSettings(1, 3);
    RestartEngine();
    AdsManager& manager = NewManager();
    AddFake(manager, "ADMOB", 1.f, 1.f);
    // The first game-over draws N and already counts one down: the first show comes at N + 1.
    bool showing = false;
    manager.ShowOrPassInterstitialIfCan(showing);
    // Here the count is already N - 1, so 0 to 2, and for N = 1 the first round has no passes at
    // all. After a show the whole draw is stored, which is why the later counts must lie in 1 to
    // 3.
    int expectedPasses = StoredCount();
    std::vector<int> drawn;
    // Thirty draws make a missing value very unlikely: if the three counts are equally likely, the
    // chance that one of them never appears is about 3 * (2/3)^30, or 1.6 in 100,000.
    for (int show = 0; show < 30; ++show) {
        for (int pass = 0; pass < expectedPasses; ++pass) {
            manager.ShowOrPassInterstitialIfCan(showing);
            // Fatal on purpose: one unexpected show would put every later expected count out of
            // step.
            ASSERT_FALSE(showing);
        }
        manager.ShowOrPassInterstitialIfCan(showing);
        ASSERT_TRUE(showing);
        expectedPasses = StoredCount();
        ASSERT_GE(expectedPasses, 1);
        ASSERT_LE(expectedPasses, 3);
        drawn.push_back(expectedPasses);
    }
    for (int n : {1, 2, 3})
        EXPECT_THAT(drawn, testing::Contains(n)) << "both ends of the range are drawn";
}

TEST_F(AdsManagerTest, WithPacingOffGameOversChangeNothingWhileRewardedAdvertsStillWork) {
    AdsManager& manager = NewManager();
    auto admob = AddFake(manager, "ADMOB", 1.f, 1.f);
    manager._enableAds = false;
    // -1 stands for an absent key, matching what StoredCount returns then. The stored 0 is the
    // sharpest case, since with pacing on it would show at the first game-over.
    for (int stored : {-1, 0, 2}) {
        if (stored < 0) {
            quillo::ads::PrefManager::RemoveKey(AdsManager::ADS_PASS_LEFT_COUNT_KEY);
        } else {
            quillo::ads::PrefManager::SetInt(AdsManager::ADS_PASS_LEFT_COUNT_KEY, stored);
        }
        EXPECT_TRUE(Pace(manager, 6).empty()) << stored;
        // The separate pass and show steps must respect the switch too, not just the combined call
        // that Pace uses.
        manager.PassInterstitialIfCan();
        manager.ShowAdsIfPassedIfCan();
        EXPECT_EQ(StoredCount(), stored) << "untouched, absent included";
    }
    EXPECT_EQ(admob->interstitialShows, 0);
    EXPECT_TRUE(manager.IsRewardedAvailable());
    manager.ShowRewarded(nullptr);
    EXPECT_EQ(admob->rewardedShows, 1);
    manager.ShowInterstitial();
    EXPECT_EQ(admob->interstitialShows, 1) << "an explicit show does not ask the switch";
}

TEST_F(AdsManagerTest, ACountdownAtZeroWithNothingReadyWaitsForTheNextGameOver) {
    AdsManager& manager = NewManager();
    auto admob = AddFake(manager, "ADMOB", 1.f, 1.f);
    admob->interstitialReady = false;
    // Storing 0 directly puts the manager at the moment a show is due, without depending on the
    // range in the settings.
    quillo::ads::PrefManager::SetInt(AdsManager::ADS_PASS_LEFT_COUNT_KEY, 0);
    EXPECT_TRUE(Pace(manager, 3).empty());
    EXPECT_EQ(StoredCount(), 0) << "never below zero";
    admob->interstitialReady = true;
    // Pace numbers from 1 again, so this is the fourth game-over overall. The due show was kept,
    // not replaced by a new draw.
    EXPECT_EQ(Pace(manager, 1), std::vector<int>{1});
    EXPECT_EQ(admob->interstitialShows, 1);
}

TEST_F(AdsManagerTest, EveryPacingStepIsAnnouncedWithTheCountLeft) {
    WriteAdsSettings(2, 2);
    RestartEngine();
    AdsManager& manager = NewManager();
    AddFake(manager, "ADMOB", 1.f, 1.f);
    std::vector<std::pair<bool, int>> steps;
    // The event belongs to the class, not to one manager. The handler writes to steps by
    // reference, so steps is declared first and is destroyed after sub.
    auto sub = AdsManager::InterstitialPaced.Subscribe(
        [&](bool showing, int left) { steps.emplace_back(showing, left); });
    for (int i = 0; i < 3; ++i)
        quillo::ads::AdsManagerExtension::ShowOrPassInterstitialIfCan(manager);
    // The count is announced after the step has changed it: 2 becomes 1, then 0, and the showing
    // step already reports the next draw, 2.
    EXPECT_EQ(steps, (std::vector<std::pair<bool, int>>{{false, 1}, {false, 0}, {true, 2}}));
}

TEST_F(AdsManagerTest, WeightsOneAndThreeGiveTheFirstProviderAboutAQuarter) {
    AdsManager& manager = NewManager();
    auto admob = AddFake(manager, "ADMOB", 1.f, 1.f);
    auto nexa = AddFake(manager, "NEXA", 3.f, 3.f);
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i)
        manager.ShowInterstitial();
    // Five standard deviations of a binomial draw: the fixed seed makes the count exact, and a
    // correct draw would fail this bound about once in two million seeds.
    const double sigma = std::sqrt(kDraws * 0.25 * 0.75);
    // The share is 1 / (1 + 3), so 1000 of 4000 draws are expected. Sigma is the square root of
    // 750, about 27.4, and counts from 864 to 1136 pass.
    EXPECT_NEAR(admob->interstitialShows, kDraws / 4.0, 5 * sigma);
    EXPECT_EQ(admob->interstitialShows + nexa->interstitialShows, kDraws);
}

TEST_F(AdsManagerTest, GetRandomWithPriorityDrawsByShareAndRefusesBadLists) {
    std::vector<int> counts(3, 0);
    constexpr int kDraws = 8000;
    for (int i = 0; i < kDraws; ++i)
        ++counts[AdsManager::GetRandomWithPriority<int>({0, 1, 2}, {1.f, 1.f, 2.f})];
    // For a share p the variance is draws * p * (1 - p). With 8000 draws that gives about 38.7 for
    // a quarter and 44.7 for a half, so the bounds are roughly 2000 ± 193 and 4000 ± 223.
    const double quarter = std::sqrt(kDraws * 0.25 * 0.75), half = std::sqrt(kDraws * 0.25);
    EXPECT_NEAR(counts[0], kDraws / 4.0, 5 * quarter);
    EXPECT_NEAR(counts[1], kDraws / 4.0, 5 * quarter);
    EXPECT_NEAR(counts[2], kDraws / 2.0, 5 * half);
    // Weights are relative and need not add up to 1: a single item is drawn whatever its positive
    // weight.
    EXPECT_EQ(AdsManager::GetRandomWithPriority<int>({7}, {0.5f}), 7);
    // Two empty lists agree in length, so they fail for having nothing to draw, with a different
    // exception from the one for unequal lengths.
    EXPECT_THROW(AdsManager::GetRandomWithPriority<int>({}, {}), std::out_of_range);
    EXPECT_THROW(AdsManager::GetRandomWithPriority<int>({1, 2}, {1.f}), std::invalid_argument);
}

TEST_F(AdsManagerTest, AWeightOfZeroKeepsAProviderOutOfThatTypeEvenWhenReady) {
    struct Case {
        bool interstitial;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        RestartEngine();
        AdsManager& manager = NewManager();
        auto zero = AddFake(manager, "ADMOB", c.interstitial ? 0.f : 1.f, c.interstitial ? 1.f : 0.f);
        auto other = AddFake(manager, "NEXA", 1.f, 1.f);
        // With the other provider not ready, the zero-weight one is the only candidate left, so a
        // fallback to it would be noticed.
        other->interstitialReady = other->rewardedReady = false;
        if (c.interstitial) {
            EXPECT_FALSE(manager.IsInterstitialAvailable());
            for (int i = 0; i < 20; ++i)
                manager.ShowInterstitial();
            EXPECT_EQ(zero->interstitialShows, 0);
            EXPECT_TRUE(manager.IsRewardedAvailable()) << "the other type is unaffected";
        } else {
            EXPECT_FALSE(manager.IsRewardedAvailable());
            int falses = 0;
            // Every refused request must still answer its callback, and with false, hence 20
            // answers for 20 calls.
            for (int i = 0; i < 20; ++i)
                manager.ShowRewarded([&](bool ok) { falses += ok ? 0 : 1; });
            EXPECT_EQ(zero->rewardedShows, 0);
            EXPECT_EQ(falses, 20);
            EXPECT_TRUE(manager.IsInterstitialAvailable());
        }
        // Now a valid choice exists as well. The zero-weight provider is still ready, so only its
        // weight can keep it out of the draw.
        other->interstitialReady = other->rewardedReady = true;
        for (int i = 0; i < 20; ++i) {
            manager.ShowInterstitial();
            manager.ShowRewarded(nullptr);
        }
        EXPECT_EQ(c.interstitial ? zero->interstitialShows : zero->rewardedShows, 0);
    }
}

TEST_F(AdsManagerTest, AProviderIdLimitsARequestToThatNetwork) {
    AdsManager& manager = NewManager();
    auto admob = AddFake(manager, "ADMOB", 1.f, 1.f);
    auto nexa = AddFake(manager, "NEXA", 1.f, 1.f);
    // With equal weights and no limit, all 40 requests would land on one given network only once
    // in 2^40 runs.
    for (int i = 0; i < 40; ++i)
        manager.ShowRewarded(nullptr, "NEXA");
    EXPECT_EQ(nexa->rewardedShows, 40);
    EXPECT_EQ(admob->rewardedShows, 0);
    for (int i = 0; i < 40; ++i)
        manager.ShowInterstitial("ADMOB");
    EXPECT_EQ(admob->interstitialShows, 40);
    EXPECT_EQ(nexa->interstitialShows, 0);

    admob->rewardedReady = admob->interstitialReady = false;
    struct Case {
        const char* id;
        bool available;
    };
    // Ids are matched exactly: lowercase nexa finds nothing although NEXA is ready, and an
    // unregistered id is merely unavailable, not an error.
    for (const Case c : {Case{"", true}, Case{"NEXA", true}, Case{"ADMOB", false}, Case{"nexa", false},
                         Case{"OTHER", false}}) {
        EXPECT_EQ(manager.IsRewardedAvailable(c.id), c.available) << c.id;
        EXPECT_EQ(manager.IsInterstitialAvailable(c.id), c.available) << c.id;
    }
    // The result starts as true so that a false can only come from the callback. NEXA is ready at
    // this point, yet the limited request must not fall back to it.
    bool answered = false, result = true;
    manager.ShowRewarded(
        [&](bool ok) {
            answered = true;
            result = ok;
        },
        "ADMOB");
    EXPECT_TRUE(answered);
    EXPECT_FALSE(result);
}

TEST_F(AdsManagerTest, ARewardedRequestWithNothingReadyAnswersFalseBeforeItReturns) {
    // Covers both ways of having nothing to offer: an empty registry and a registered provider
    // that is not ready.
    for (bool registered : {false, true}) {
        RestartEngine();
        AdsManager& manager = NewManager();
        if (registered) {
            auto admob = AddFake(manager, "ADMOB", 1.f, 1.f);
            admob->rewardedReady = admob->interstitialReady = false;
        }
        std::vector<bool> answers;
        manager.ShowRewarded([&](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(answers, std::vector<bool>{false}) << registered;
        EXPECT_NO_THROW(manager.ShowRewarded(nullptr));
        EXPECT_FALSE(manager.IsInterstitialAvailable());
        manager.ShowInterstitial();  // nothing to show: nothing happens
    }
}

TEST_F(AdsManagerTest, RegistryMembersWorkOnTheRegisteredInstance) {
    AdsManager& first = NewManager();
    AdsManager& second = NewManager();  // a duplicate: destroyed at the end of the frame
    EXPECT_EQ(AdsManager::Instance(), &first);
    // The fake is added through the duplicate, yet the first manager lists it and shows its
    // advert. Code that still holds the duplicate therefore loses no registration.
    auto admob = AddFake(second, "ADMOB", 1.f, 1.f);
    EXPECT_EQ(first.ProviderVsSettings().size(), 1u);
    first.ShowInterstitial();
    EXPECT_EQ(admob->interstitialShows, 1);
}

TEST_F(AdsManagerTest, TheConsentAnswerIsStoredAsOneOrZero) {
    AdsManager& manager = NewManager();
    // ConsentActive is false both before the question and after a no; only HaveSetupConsent tells
    // the two apart.
    EXPECT_FALSE(manager.HaveSetupConsent());
    EXPECT_FALSE(manager.ConsentActive());
    for (bool answer : {true, false}) {
        manager.SetConsentActive(answer);
        EXPECT_TRUE(manager.HaveSetupConsent());
        EXPECT_EQ(manager.ConsentActive(), answer);
        // The default of -1 differs from both stored values, so a missing key cannot pass for a
        // no.
        EXPECT_EQ(quillo::ads::PrefManager::GetInt(AdsManager::CONSENT_ACTIVE_KEY, -1), answer ? 1 : 0);
    }
}

}  // namespace
