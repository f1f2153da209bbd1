// Adverts in the game: every ended level runs one interstitial pacing step, a shown interstitial
// pauses the game until it closes, and the trace with adverts is the same for the same seed.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "app/trace/trace.h"
#include "simulated/adnetworks/ad_networks.h"
#include "tests/game/game_fixture.h"
#include "tests/game/trace_file.h"

namespace {

class AdvertPacingTest : public GameTest {
  protected:
    void InstallAdNetworks(engine::Engine& e) override { adnetworks::InstallAdNetworks(e, {"fill=0.6"}); }
    /// Plays levels with the autopilot until `overs` have ended; the trace goes to `file`.
    void Play(const std::filesystem::path& file, int overs) {
        engine().AddService<Trace>(file);
        engine().Service<GameContent>().autoplay = true;
        int ended = 0;
        auto sub = LevelManager::LevelOver.Subscribe([&](bool) { ++ended; });
        StartLevel(1);
        ASSERT_TRUE(RunUntil([&] { return ended >= overs; }, 60 * 60 * 4));
        RunFrames(60 * 4);  // an advert shown at the last level end runs its course
    }
};

TEST_F(AdvertPacingTest, EveryEndedLevelRunsOnePacingStepAndAShownInterstitialPausesTheGame) {
    // The countdown has run out: the first ended level shows an interstitial if one is ready.
    quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 0);
    const auto file = dataDir() / "trace.jsonl";
    Play(file, 3);
    const auto events = ReadTrace(file);
    int overs = 0, steps = 0, shows = 0;
    std::uint64_t lastOverFrame = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        if (e["event"] == "level_over") {
            ++overs;
            lastOverFrame = e["frame"];
        } else if (e["event"] == "interstitial_pacing") {
            ++steps;
            EXPECT_EQ(e["frame"], lastOverFrame) << "the step runs as the level ends";
            if (e["showing"] == true) ++shows;
        } else if (e["event"] == "ad_event" && e["type"] == "interstitial" && e["what"] == "shown") {
            // The game stands still under the advert: the close is reported, a frame after the game
            // resumed, at the game time the advert was shown at.
            const auto closed = std::find_if(events.begin() + static_cast<std::ptrdiff_t>(i), events.end(),
                                             [](const auto& x) { return x.value("what", "") == "closed"; });
            ASSERT_NE(closed, events.end());
            EXPECT_NEAR((*closed)["time"].get<double>(), e["time"].get<double>(), 1.5 / 60);
            EXPECT_GT((*closed)["frame"].get<std::uint64_t>(), e["frame"].get<std::uint64_t>() + 120);
        }
    }
    EXPECT_EQ(steps, overs);
    EXPECT_GE(overs, 3);
    EXPECT_EQ(shows, 1) << "the first level end shows one; the next count is at least two";
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

TEST_F(AdvertPacingTest, TheSameSeedGivesTheSameTraceWithAdverts) {
    const auto first = dataDir() / "first.jsonl";
    const auto second = dataDir() / "second.jsonl";
    quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 0);
    Play(first, 2);
    RestartEngine();
    quillo::ads::PrefManager::Clear();
    quillo::ads::PrefManager::SetBool(quillo::ads::AdsManager::CONSENT_ACTIVE_KEY, true);
    quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 0);
    Play(second, 2);
    std::ifstream a(first), b(second);
    const std::string textA((std::istreambuf_iterator<char>(a)), {}),
        textB((std::istreambuf_iterator<char>(b)), {});
    EXPECT_THAT(textA, testing::HasSubstr("\"ad_event\""));
    EXPECT_EQ(textA, textB);
}

}  // namespace
