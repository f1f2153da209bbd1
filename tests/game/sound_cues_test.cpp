// The moments of the game and the baked clips they play: a won level, a new record on the failed
// panel, a press of any button, a tap on a locked skin.
#include <gtest/gtest.h>

#include <string>

#include "audio/audio_settings.h"
#include "audio/audio_type.h"
#include "audio/button_click_sound.h"
#include "engine/audio/audio_clip.h"
#include "engine/ui/button.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/ui_manager.h"
#include "tests/game/game_fixture.h"

namespace {

using quillo::audio::AudioSettings;
using quillo::audio::AudioType;

class SoundCuesTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // No interstitial comes up when the failed panel opens.
        quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 1000);
    }
    static std::string NameOf(const std::shared_ptr<engine::AudioClip>& clip) {
        return clip ? clip->name() : "none";
    }
    static int Voices() { return engine::AudioSystem::Current()->activeVoiceCount(); }
};

TEST_F(SoundCuesTest, EachMomentIsGivenItsBakedClip) {
    LevelManager& level = StartLevel(1);
    UIManager& ui = *UIManager::Instance();
    EXPECT_EQ(NameOf(level._winClip), "win");
    EXPECT_EQ(NameOf(ui._levelFailedPanel->_recordClip), "record");
    EXPECT_EQ(NameOf(ui.SkinSelectionPanel()._lockedClip), "locked");
    const auto* taps =
        SharedUIManager::Instance()->gameObject().GetComponent<quillo::audio::ButtonClickSound>();
    ASSERT_NE(taps, nullptr);
    EXPECT_EQ(NameOf(taps->_clip), "tap");
}

TEST_F(SoundCuesTest, AnyPressTapsWhileSoundEffectsAreOn) {
    StartLevel(1);
    engine::ui::Button& button = engine::GameObject::Create("Probe").AddComponent<engine::ui::Button>();
    int before = Voices();
    button.Click();
    EXPECT_EQ(Voices(), before + 1);
    AudioSettings::SetEnable(AudioType::SoundEffect, false);
    before = Voices();
    button.Click();
    EXPECT_EQ(Voices(), before) << "switched off: silent";
    AudioSettings::SetEnable(AudioType::SoundEffect, true);
}

TEST_F(SoundCuesTest, TheFailedPanelRingsForANewRecordOnly) {
    // The same loss twice, through the level flow (which stores a beaten best before the panel
    // opens): the sting is the one voice more when the loss beats the stored best.
    int voices[2] = {0, 0};
    for (const int stored : {0, 1'000'000}) {
        SCOPED_TRACE(stored);
        PrefManager::SetInt("BestScore", stored);
        LevelManager& level = StartLevel(1);
        Player& ball = Freeze(level);
        PassCurrentStage(level);
        RunFrames(1);
        const int before = Voices();
        ball.SetActiveFlag(true);
        ball.SetIsDied(true);
        ASSERT_TRUE(UIManager::Instance()->_levelFailedPanel->Showing());
        voices[stored == 0 ? 0 : 1] = Voices() - before;
    }
    EXPECT_EQ(voices[0], voices[1] + 1) << "a new record rings; a loss below the best does not";
}

}  // namespace
