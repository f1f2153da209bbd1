// The continue a lost level offers, as the rewarded advert's answer reaches it: an advert that
// failed to show is not offered again, and an answer that comes after the level was restarted
// under it leaves the new level alone.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "adsmanager/admob_setting.h"
#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_tap.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/ui_manager.h"
#include "simulated/adnetworks/ad_networks.h"
#include "tests/adsmanager/fake_provider.h"
#include "tests/game/game_fixture.h"

namespace {

class RewardedContinueTest : public GameTest {
  protected:
    void InstallAdNetworks(engine::Engine& e) override { adnetworks::InstallAdNetworks(e, adOverrides_); }

    /// A fresh engine whose networks behave as `overrides` say.
    void RestartWith(std::vector<std::string> overrides) {
        adOverrides_ = std::move(overrides);
        RestartEngine();
        ClearSavedProgress();
        // No interstitial covers the panels in these tests.
        quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 1000);
    }

    static LevelFailedPanel& Failed() { return *UIManager::Instance()->_levelFailedPanel; }
    static bool ContinueOffered() { return Failed()._continueGroup && Failed()._continueGroup->activeSelf(); }
    static bool RewardedReady() { return quillo::ads::AdsManager::Instance()->IsRewardedAvailable(); }
    engine::SyntheticInput& pointer() { return engine::CurrentInput().synthetic(); }

    /// Kills the frozen ball and waits for the failed panel to be up.
    void Lose(Player& ball) {
        ball.SetActiveFlag(true);
        ball.SetIsDied(true);
        EXPECT_TRUE(RunUntil([] { return Failed().CurrentShowState() == ShowState::Show; }, 120));
    }
    /// Restarts the lost level from the failed panel's button; returns the new level flow.
    LevelManager& Restart(const LevelManager& lost) {
        const std::uint64_t id = lost.id();
        EXPECT_TRUE(engine::ui::TapButton(pointer(), *Failed().RestartButton()));
        EXPECT_TRUE(RunUntilReloaded(id));
        return *LevelManager::Instance();
    }

  private:
    std::vector<std::string> adOverrides_;
};

TEST_F(RewardedContinueTest, ARewardedAdvertThatFailedToShowIsNotOfferedAtTheNextLoss) {
    // One network serves rewarded adverts and fails to show them; its next advert takes longer to
    // load than the restart and the next loss.
    for (const std::string failing : {"admob", "nexa"}) {
        SCOPED_TRACE(failing);
        const std::string other = failing == "admob" ? "nexa" : "admob";
        RestartWith({"latency=5", failing + ".show_fail=1", other + ".fill=0"});
        LevelManager& level = StartLevel(2);
        Player& ball = Freeze(level);
        ASSERT_TRUE(RunUntil(RewardedReady, 600));
        Lose(ball);
        ASSERT_TRUE(ContinueOffered());
        ASSERT_TRUE(engine::ui::TapButton(pointer(), *Failed().ContinueButton()));
        RunFrames(10);
        EXPECT_EQ(level.CurrentState(), LevelManager::State::Over) << "no continue without the advert";
        EXPECT_TRUE(Failed().Showing());
        EXPECT_FALSE(RewardedReady()) << "the advert that failed is not ready any more";

        LevelManager& next = Restart(level);
        Lose(Freeze(next));
        EXPECT_FALSE(ContinueOffered()) << "restart only, while the new advert loads";
        EXPECT_EQ(Failed().RestartButton()->targetGraphic()->color(), Failed().PrimaryColor());
    }
}

TEST_F(RewardedContinueTest, ARewardedAnswerThatComesAfterTheLevelWasRestartedLeavesTheNewLevelAlone) {
    // The advert's answer is held back until the player has restarted; by then the new level is
    // either playing or lost in turn (with a continue of its own on offer).
    for (const bool newLevelLost : {false, true}) {
        SCOPED_TRACE(newLevelLost ? "new level lost" : "new level playing");
        RestartWith({"fill=0"});
        StartLevel(2);
        ASSERT_TRUE(RunUntilFadeHidden());
        auto advert = std::make_shared<ads_test::FakeProvider::State>();
        quillo::ads::AdmobSetting weights;
        weights.interstitialPriority = weights.rewardedPriority = 1.f;
        quillo::ads::AdsManager::Instance()->RegisterProvider(
            std::make_unique<ads_test::FakeProvider>(advert), weights);
        LevelManager& level = *LevelManager::Instance();
        Lose(Freeze(level));
        ASSERT_TRUE(ContinueOffered());
        ASSERT_TRUE(engine::ui::TapButton(pointer(), *Failed().ContinueButton()));
        RunFrames(1);
        ASSERT_EQ(advert->rewardedShows, 1);
        std::function<void(bool)> answer = std::move(advert->pending);
        ASSERT_TRUE(answer);

        LevelManager& next = Restart(level);
        Player& ball = Freeze(next);
        if (newLevelLost) {
            Lose(ball);
            ASSERT_TRUE(ContinueOffered());
        }
        const LevelManager::State before = next.CurrentState();
        int continued = 0;
        auto sub = LevelManager::LevelContinued.Subscribe([&] { ++continued; });
        answer(true);
        RunFrames(30);
        EXPECT_EQ(continued, 0);
        EXPECT_EQ(next.CurrentState(), before);
        EXPECT_EQ(next.PlayCount(), 1);
        EXPECT_EQ(Failed().Showing(), newLevelLost) << "the new level's panel is left as it was";
        EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
    }
}

}  // namespace
