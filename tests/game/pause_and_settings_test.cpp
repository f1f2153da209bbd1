// Pausing (Esc, the HUD's button, the window going to the background), the interface keys, the
// settings panel and what covers play: the menu, the first-start hint and the steering they stop.
#include <gmock/gmock.h>

#include <algorithm>
#include <set>

#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "audio/audio_settings.h"
#include "engine/core/application.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tap.h"
#include "game/progress/pref_manager.h"
#include "game/shell/pop_up_panel.h"
#include "game/shell/shared_ui_manager.h"
#include "game/skins/theme_preference.h"
#include "game/ui/drag_hint_gesture.h"
#include "game/ui/first_start_hint.h"
#include "game/ui/hud/mute_indicator.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/menu_panel.h"
#include "game/ui/pause/pause_panel.h"
#include "game/ui/settings/settings_panel.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/skin_selection/skin_tile_ui.h"
#include "game/ui/ui_manager.h"
#include "storeessentials/rating_button.h"
#include "tests/game/game_fixture.h"

namespace {

using quillo::audio::AudioSettings;
using quillo::audio::AudioType;

class PauseAndSettingsTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 1000);
    }
    // Looked up on each call, so a call made after a reload gets the manager that is current then.
    static UIManager& Ui() { return *UIManager::Instance(); }
    engine::SyntheticInput& input() { return engine::CurrentInput().synthetic(); }
    void Press(engine::Key key) {
        input().Tap(key);
        // The frame lets the game read the key before the caller checks the result.
        RunFrames(1);
    }
    engine::ui::Button& ButtonNamed(const std::string& name) {
        engine::GameObject* go = engine().world().Find(name);
        // A throw, because the fatal ASSERT macros work only in functions that return void. The
        // test framework turns the exception into a failure that names the missing object.
        if (!go) throw std::runtime_error("no " + name);
        return *go->GetComponent<engine::ui::Button>();
    }
    void Tap(engine::ui::Button& button) {
        // When this fails, only the helper returns: the test body goes on with the failure
        // recorded.
        ASSERT_TRUE(engine::ui::TapButton(input(), button)) << button.gameObject().name();
        RunFrames(1);
    }
    bool RunUntilShown(const ShowHidable& panel) {
        // Showing() is true as soon as a panel starts to come in, while this state is reached only
        // when it is fully there. Tests wait for it before they tap a panel's buttons.
        return RunUntil([&] { return panel.CurrentShowState() == ShowState::Show; }, 120);
    }
    /// A fresh level in play, the fade gone.
    LevelManager& Play(int number, GameType type = GameType::New) {
        LevelManager& level = StartLevel(number, LevelStartData{0, type});
        // EXPECT for the same reason as the throw above: the function returns a value. If the fade
        // stays, the test goes on with the failure noted.
        EXPECT_TRUE(RunUntilFadeHidden());
        return level;
    }
};

TEST_F(PauseAndSettingsTest, EscPausesALevelInPlayAndEnterOrEscResumesIt) {
    LevelManager& level = Play(2);
    // Both rounds run in the same level, so the second also shows that a resumed level can be
    // paused again. In that round Escape opens the overlay and closes it.
    for (const engine::Key resumeWith : {engine::Key::Return, engine::Key::Escape}) {
        Press(engine::Key::Escape);
        EXPECT_TRUE(Ui().PauseOverlay().Showing());
        EXPECT_TRUE(engine().pause().pausedFor(engine::PauseReason::Player));
        EXPECT_TRUE(level.Player()->SteeringBlocked());
        // Game time is noted at the pause and must be exactly the same after the frames the
        // overlay needs to come in.
        const double frozen = engine::Time::time();
        ASSERT_TRUE(RunUntilShown(Ui().PauseOverlay())) << "the overlay moves while the game stands";
        EXPECT_EQ(engine::Time::time(), frozen);
        EXPECT_EQ(Ui().FocusedMainButton(), Ui().PauseOverlay().ResumeButton());
        Press(resumeWith);
        // The pause is lifted by the key press itself, while the overlay still needs some frames
        // to go. That is why steering is checked only after the wait below.
        EXPECT_FALSE(engine::Application::isPaused());
        ASSERT_TRUE(RunUntil([] { return !Ui().PauseOverlay().Showing(); }, 60));
        EXPECT_FALSE(level.Player()->SteeringBlocked());
        RunFrames(2);
        EXPECT_GT(engine::Time::time(), frozen);
    }
}

TEST_F(PauseAndSettingsTest, ThePauseOpensTheBallsAndTheSettingsOverItselfWhileTheGameStaysPaused) {
    LevelManager& level = Play(4, GameType::ContinuesLevel);
    PausePanel& pause = Ui().PauseOverlay();
    Press(engine::Key::Escape);
    ASSERT_TRUE(RunUntilShown(pause));
    for (engine::ui::Button* button :
         {pause.ResumeButton(), pause.SkinsButton(), pause.SettingsButton(), pause.RestartButton()}) {
        ASSERT_NE(button, nullptr);
        EXPECT_GE(button->GetComponent<engine::ui::RectTransform>()->worldRect().height, 120.f);
    }
    struct Case {
        engine::ui::Button* button;
        ShowHidable* panel;
        engine::ui::Button* close;
    };
    // Both panels go through the same steps: open from the overlay, take over the Enter key,
    // close, and give the key back to Resume.
    const Case cases[] = {
        {pause.SkinsButton(), &Ui().SkinSelectionPanel(), Ui().SkinSelectionPanel().BackButton()},
        {pause.SettingsButton(), &Ui().Settings(), Ui().Settings().CloseButton()}};
    for (const Case& c : cases) {
        Tap(*c.button);
        ASSERT_TRUE(RunUntilShown(*c.panel)) << c.button->gameObject().name();
        EXPECT_TRUE(pause.Showing()) << "the overlay stays up underneath";
        EXPECT_TRUE(engine().pause().pausedFor(engine::PauseReason::Player));
        EXPECT_EQ(Ui().FocusedMainButton(), c.close) << "the panel in front answers Enter";
        // Drawn over the overlay: a tap at the close button's place reaches it, not the overlay.
        Tap(*c.close);
        ASSERT_TRUE(RunUntil([&] { return !c.panel->Showing(); }, 60));
        EXPECT_TRUE(pause.Showing()) << "only the panel in front closed";
        EXPECT_EQ(Ui().FocusedMainButton(), pause.ResumeButton());
    }
    // A ball picked mid-run is the ball at once.
    Tap(*pause.SkinsButton());
    ASSERT_TRUE(RunUntilShown(Ui().SkinSelectionPanel()));
    SkinTileUI* pill = nullptr;
    // The list may hold empty entries, which are skipped. If no tile has the id, pill stays null
    // and the assertion below stops the test before it is used.
    for (const auto& tile : Ui().SkinSelectionPanel().Tiles()) {
        if (tile && tile->MViewModel().Skin.id == "pill") pill = tile.get();
    }
    ASSERT_NE(pill, nullptr);
    Tap(*pill->GetComponent<engine::ui::Button>());
    // The choice is stored by the tap on the tile, before the panel is closed.
    EXPECT_EQ(PrefManager::GetString("SelectedSkin"), "pill");
    Tap(*Ui().SkinSelectionPanel().BackButton());
    ASSERT_TRUE(RunUntil([] { return !Ui().SkinSelectionPanel().Showing(); }, 60));
    Tap(*pause.ResumeButton());
    EXPECT_FALSE(engine::Application::isPaused());
    // The same LevelManager is still in charge, so neither the new ball nor the two panels
    // reloaded the level.
    EXPECT_EQ(LevelManager::Instance(), &level) << "the run went on";
}

TEST_F(PauseAndSettingsTest, RestartFromThePauseAsksFirstThenPlaysTheLevelAgainFromZero) {
    LevelManager& level = Play(4, GameType::ContinuesLevel);
    Freeze(level);
    // A passed stage gives the level a score above zero; without it, the zero after the restart
    // would prove nothing.
    PassCurrentStage(level);
    ASSERT_GT(level.Score(), 0);
    // The id is kept because the reload replaces the level: RunUntilReloaded waits for another
    // one, and after that the reference must not be used.
    const std::uint64_t paused = level.id();
    PausePanel& pause = Ui().PauseOverlay();
    Press(engine::Key::Escape);
    ASSERT_TRUE(RunUntilShown(pause));
    Tap(*pause.RestartButton());
    PopUpPanel& confirm = SharedUIManager::PopUpPanel();
    ASSERT_TRUE(confirm.Showing());
    EXPECT_EQ(confirm.MViewModel().Title, PausePanel::kRestartTitle);
    ASSERT_TRUE(RunUntilShown(confirm));
    Tap(*confirm._buttons[0]);  // No
    ASSERT_TRUE(RunUntil([&] { return !confirm.Showing(); }, 60));
    // After No, the run and the overlay are as they were, so Restart can be tapped a second time.
    EXPECT_EQ(LevelManager::Instance(), &level);
    EXPECT_TRUE(pause.Showing());

    Tap(*pause.RestartButton());
    ASSERT_TRUE(RunUntilShown(confirm));
    Tap(*confirm._buttons[1]);  // Yes
    // Yes does not reload at once. The fade comes in over the old level, which stays paused until
    // the new one replaces it.
    ASSERT_TRUE(SharedUIManager::FadeEffectPanel().Showing());
    EXPECT_TRUE(engine::Application::isPaused()) << "the level stands still under the fade";
    ASSERT_TRUE(RunUntilReloaded(paused));
    EXPECT_FALSE(engine::Application::isPaused()) << "the new level is not paused";
    EXPECT_EQ(LevelManager::Instance()->Level(), 4);
    EXPECT_EQ(LevelManager::Instance()->Score(), 0);
    // The level was started as ContinuesLevel, yet the restart must make it a fresh run.
    EXPECT_EQ(LevelManager::Instance()->GameType(), GameType::New);
    ASSERT_TRUE(RunUntilFadeHidden());
    EXPECT_FALSE(UIManager::Instance()->PauseOverlay().Showing());
}

TEST_F(PauseAndSettingsTest, TheWindowGoingToTheBackgroundInPlayOpensThePauseAndComingBackLeavesItOpen) {
    Play(2);
    engine::ApplicationPause& pause = engine().pause();
    // Each pause reason is set and lifted by itself, and the game stands while one of them holds.
    // The overlay opened here pauses for the player, so lifting the window's reason is not enough:
    // the game goes on only after Resume.
    pause.SetPaused(engine::PauseReason::Window, true);
    EXPECT_TRUE(Ui().PauseOverlay().Showing());
    pause.SetPaused(engine::PauseReason::Window, false);
    EXPECT_TRUE(engine::Application::isPaused()) << "the game goes on when the player says so";
    ASSERT_TRUE(RunUntilShown(Ui().PauseOverlay()));
    Tap(*Ui().PauseOverlay().ResumeButton());
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(PauseAndSettingsTest, OffPlayTheWindowPausesTheGameWithoutTheOverlay) {
    LevelManager& level = Play(2);
    // The ball is frozen first so that the level cannot end by itself, then made active and
    // killed. The level is therefore already lost when the window goes to the background.
    Player& ball = Freeze(level);
    ball.SetActiveFlag(true);
    ball.SetIsDied(true);
    engine().pause().SetPaused(engine::PauseReason::Window, true);
    EXPECT_FALSE(Ui().PauseOverlay().Showing()) << "nothing to protect on the failed panel";
    EXPECT_TRUE(engine::Application::isPaused());
    engine().pause().SetPaused(engine::PauseReason::Window, false);
    // No overlay means no pause for the player, so lifting the window's reason sets the game going
    // again, unlike in the test above.
    EXPECT_FALSE(engine::Application::isPaused());
}

TEST_F(PauseAndSettingsTest, TheHudsPauseButtonPausesAndAPressOnItDoesNotTurnTheTower) {
    LevelManager& level = Play(2);
    Tap(ButtonNamed("PauseButton"));
    EXPECT_TRUE(Ui().PauseOverlay().Showing());
    EXPECT_FALSE(level.Player()->Turning());
    // The menu goes away with the player's first turn, so a menu that is still active shows that
    // the press was not taken as steering.
    EXPECT_TRUE(Ui()._menuPanel->gameObject().activeSelf()) << "a press on a button starts no run";
}

TEST_F(PauseAndSettingsTest, EnterOnTheFailedPanelRestartsWhenNoContinueIsOffered) {
    LevelManager& level = Play(3);
    const std::uint64_t lost = level.id();
    Player& ball = Freeze(level);
    ball.SetActiveFlag(true);
    ball.SetIsDied(true);
    // The first loss is continued directly, without the panel's button or an advert. This uses up
    // the continue, which leaves Restart as the answer to Enter after the second loss.
    level.ContinueTheGame();
    ASSERT_TRUE(RunUntil([] { return !Ui()._levelFailedPanel->Showing(); }, 60));
    Freeze(level);
    ball.SetActiveFlag(true);
    ball.SetIsDied(true);  // the second loss of the level: no continue
    ASSERT_FALSE(Ui()._levelFailedPanel->_continueGroup->activeSelf());
    // Enter is pressed only once the panel is fully in.
    ASSERT_TRUE(RunUntilShown(*Ui()._levelFailedPanel));
    Press(engine::Key::Return);
    ASSERT_TRUE(
        RunUntil([&] { return LevelManager::Instance() && LevelManager::Instance()->id() != lost; }, 120));
    EXPECT_EQ(LevelManager::Instance()->Level(), 3);
}

TEST_F(PauseAndSettingsTest, MMutesMusicAndSoundTogetherAndUnmutesThemAgain) {
    Play(2);
    struct Case {
        bool music, sound;  // before M
        bool after;         // both, after M
    };
    // M silences everything if at least one of the two is on and brings both back only when both
    // are off. The third case shows the difference: with music on and sound off, a plain flip of
    // each would leave the sound on, but M has to leave both off.
    for (const Case c : {Case{true, true, false}, Case{false, false, true}, Case{true, false, false}}) {
        AudioSettings::SetEnable(AudioType::Music, c.music);
        AudioSettings::SetEnable(AudioType::SoundEffect, c.sound);
        Press(engine::Key::M);
        EXPECT_EQ(AudioSettings::IsEnable(AudioType::Music), c.after);
        EXPECT_EQ(AudioSettings::IsEnable(AudioType::SoundEffect), c.after);
    }
}

TEST_F(PauseAndSettingsTest, TheMuteMarkShowsWhileAllIsSilentAndTheSettingsSwitchesFollowM) {
    Play(2);
    const MuteIndicator* indicator = engine().world().FindObjectOfType<MuteIndicator>();
    ASSERT_NE(indicator, nullptr);
    engine::GameObject* mark = indicator->_mark.get();
    ASSERT_NE(mark, nullptr);
    // Both are switched on first, so the mark starts hidden whatever was set before.
    AudioSettings::SetEnable(AudioType::Music, true);
    AudioSettings::SetEnable(AudioType::SoundEffect, true);
    EXPECT_FALSE(mark->activeInHierarchy());
    // The settings were opened once, so their switches exist before M is pressed.
    SettingsPanel& settings = Ui().Settings();
    settings.Show(false);
    settings.Hide(false);
    // Gives the picture the row's switch shows now. The checks below compare it with
    // SwitchSprites, where entry 0 is the switch turned on and entry 1 the switch turned off.
    auto face = [this](const char* row) {
        return engine()
            .world()
            .Find(row)
            ->GetComponentInChildren<engine::ui::Button>(true)
            ->GetComponent<engine::ui::Image>()
            ->sprite();
    };
    Press(engine::Key::M);
    EXPECT_TRUE(mark->activeInHierarchy()) << "M shows that the game is silent";
    EXPECT_FALSE(mark->GetComponentInChildren<engine::ui::Image>()->raycastTarget) << "it only shows";
    // The settings were hidden while M was pressed, so the switches have to pick up the change by
    // the time the panel is shown again. No frame runs between showing and checking.
    settings.Show(false);
    EXPECT_EQ(face("MusicRow"), settings.SwitchSprites()[1]);
    EXPECT_EQ(face("SoundRow"), settings.SwitchSprites()[1]);
    settings.Hide(false);
    Press(engine::Key::M);
    EXPECT_FALSE(mark->activeInHierarchy());
    settings.Show(false);
    EXPECT_EQ(face("MusicRow"), settings.SwitchSprites()[0]);
    EXPECT_EQ(face("SoundRow"), settings.SwitchSprites()[0]);
    // Only all off is silent: music alone off leaves the mark down; both switched off shows it.
    AudioSettings::SetEnable(AudioType::Music, false);
    EXPECT_FALSE(mark->activeInHierarchy());
    AudioSettings::SetEnable(AudioType::SoundEffect, false);
    EXPECT_TRUE(mark->activeInHierarchy());
}

TEST_F(PauseAndSettingsTest, TheSettingsSwitchMusicSoundAndHighContrastAndCoverPlayWhileOpen) {
    LevelManager& level = Play(2);
    // A copy, so the name of the level's own theme is still known after the level is recoloured.
    const Theme drawn = level.Theme();
    Tap(ButtonNamed("SettingsButton"));
    SettingsPanel& settings = Ui().Settings();
    ASSERT_TRUE(RunUntilShown(settings));
    EXPECT_TRUE(level.Player()->SteeringBlocked());
    ASSERT_TRUE(settings.RatingSlot()->activeSelf()) << "the store's rating button has its row";
    auto* rate = settings.RatingSlot()->GetComponentInChildren<quillo::store::RatingButton>();
    ASSERT_NE(rate, nullptr);
    EXPECT_GE(rate->GetComponent<engine::ui::RectTransform>()->worldRect().height, 120.f);

    auto face = [](engine::GameObject& row) {
        return row.GetComponentInChildren<engine::ui::Button>()->GetComponent<engine::ui::Image>()->sprite();
    };
    engine::GameObject& music = *engine().world().Find("MusicRow");
    // The test works from either starting value. If music was on, the tap turns it off and the
    // switch must show entry 1; if it was off, entry 0.
    const bool musicBefore = AudioSettings::IsEnable(AudioType::Music);
    Tap(*music.GetComponentInChildren<engine::ui::Button>());
    EXPECT_NE(AudioSettings::IsEnable(AudioType::Music), musicBefore);
    EXPECT_EQ(face(music), settings.SwitchSprites()[musicBefore ? 1 : 0]);
    engine::GameObject& sound = *engine().world().Find("SoundRow");
    const bool soundBefore = AudioSettings::IsEnable(AudioType::SoundEffect);
    Tap(*sound.GetComponentInChildren<engine::ui::Button>());
    EXPECT_NE(AudioSettings::IsEnable(AudioType::SoundEffect), soundBefore);

    // The preference must start off, so that the first tap below turns it on and the second turns
    // it off again.
    ASSERT_FALSE(ThemePreference::AlwaysHighContrast());
    Tap(*settings.HighContrastButton());
    EXPECT_TRUE(ThemePreference::AlwaysHighContrast());
    // The choice is also stored, as the number 1 under its key, and not just applied to the level
    // in play.
    EXPECT_EQ(PrefManager::GetInt(ThemePreference::ALWAYS_HIGH_CONTRAST_KEY, 0), 1);
    EXPECT_EQ(level.Theme().name, ThemePreference::HIGH_CONTRAST_THEME) << "recoloured at once";
    EXPECT_EQ(settings.HighContrastButton()->GetComponent<engine::ui::Image>()->sprite(),
              settings.SwitchSprites()[0]);
    Tap(*settings.HighContrastButton());
    EXPECT_FALSE(ThemePreference::AlwaysHighContrast());
    EXPECT_EQ(level.Theme().name, drawn.name) << "the level's own theme comes back";

    // Rating from the settings opens the store page (recorded here, never launched).
    Tap(*rate->GetComponent<engine::ui::Button>());
    EXPECT_EQ(engine::CurrentPlatform().openedURLs().size(), 1u);
    EXPECT_TRUE(quillo::store::RatingButton::Rated());

    Tap(*settings.CloseButton());
    ASSERT_TRUE(RunUntil([&] { return !settings.Showing(); }, 60));
    // Steering was blocked from the moment the panel was open and is free again only when it has
    // gone.
    EXPECT_FALSE(level.Player()->SteeringBlocked());
}

TEST_F(PauseAndSettingsTest, AlwaysHighContrastPutsTheLevelInClearContrastAndBuildsTheSameLevel) {
    // Describes a level by its theme's name and, for each stage in order, the object's name and
    // its turn about the vertical axis. The result holds copies, so it can still be compared after
    // the engine that built the level has been restarted.
    auto layout = [this](int number) {
        LevelManager& level = Play(number);
        std::vector<std::string> stages;
        for (Stage* stage : level.Creator()->Stages())
            stages.push_back(stage->gameObject().name() + " " +
                             std::to_string(stage->transform().eulerAngles().y));
        return std::make_pair(level.Theme().name, stages);
    };
    // A level whose random draw is another theme, so that the preference visibly changes it.
    int number = 4;
    std::pair<std::string, std::vector<std::string>> random;
    // Tries levels 4 to 11 and stops at the first one drawn in another theme, so number still
    // names that level afterwards. If all of them drew high contrast, the assertion after the loop
    // fails.
    for (; number < 12; ++number) {
        RestartEngine();
        random = layout(number);
        if (random.first != ThemePreference::HIGH_CONTRAST_THEME) break;
    }
    ASSERT_NE(random.first, ThemePreference::HIGH_CONTRAST_THEME);
    // Restarted here as before each build in the loop, so that both builds of the level start
    // alike. The preference is set after the restart and before the level starts, since it has to
    // be in place when the theme is chosen.
    RestartEngine();
    ThemePreference::SetAlwaysHighContrast(true);
    const auto clear = layout(number);
    EXPECT_EQ(clear.first, ThemePreference::HIGH_CONTRAST_THEME);
    EXPECT_EQ(clear.second, random.second) << "the random theme is still drawn, so the level is the same";
}

TEST_F(PauseAndSettingsTest, ThePanelsOfTheMenuCoverPlayAndThePlayersFirstTurnTakesTheMenuAndTheHintAway) {
    LevelManager& level = Play(2);
    // This hint belongs to the level now in play. After each later Play it is looked up again.
    engine::GameObject& hint = *engine().world().FindObjectOfType<FirstStartHint>()->Hint();
    EXPECT_TRUE(hint.activeSelf());
    std::vector<std::string> texts;
    for (const engine::ui::Text* text : hint.GetComponentsInChildren<engine::ui::Text>())
        texts.push_back(text->text());
    // The plate may hold other texts too; only this line is required.
    EXPECT_THAT(texts, testing::Contains("Drag to turn the tower"));
    Tap(ButtonNamed("SkinsButton"));
    ASSERT_TRUE(RunUntilShown(Ui().SkinSelectionPanel()));
    EXPECT_TRUE(level.Player()->SteeringBlocked());
    EXPECT_TRUE(Ui()._menuPanel->gameObject().activeSelf());
    Press(engine::Key::Escape);  // closes the panel in front
    ASSERT_TRUE(RunUntil([] { return !Ui().SkinSelectionPanel().Showing(); }, 60));
    // With a panel open, Escape only closes it. The pause, which the same key opens during play,
    // must not come up.
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_FALSE(level.Player()->SteeringBlocked());

    // The key is held for two frames instead of tapped, so that the ball really turns, and one
    // more frame runs after its release.
    input().KeyDown(engine::Key::Right);
    RunFrames(2);
    input().KeyUp(engine::Key::Right);
    RunFrames(1);
    EXPECT_FALSE(Ui()._menuPanel->gameObject().activeSelf());
    EXPECT_FALSE(hint.activeSelf());
    EXPECT_TRUE(PrefManager::GetBool(FirstStartHint::HINT_DONE_KEY, false));

    // Seen once: the next fresh run shows the menu again but not the hint; a continued run neither.
    Play(2);
    EXPECT_TRUE(Ui()._menuPanel->gameObject().activeSelf());
    EXPECT_FALSE(engine().world().FindObjectOfType<FirstStartHint>()->Hint()->activeSelf());
    // The mark for a seen hint is cleared again, so the last check depends on the kind of run
    // alone. Left set, it would keep the hint away in a continued run for the wrong reason.
    PrefManager::SetBool(FirstStartHint::HINT_DONE_KEY, false);
    Play(3, GameType::ContinuesLevel);
    EXPECT_FALSE(engine().world().FindObjectOfType<FirstStartHint>()->Hint()->activeSelf());
}

TEST_F(PauseAndSettingsTest, TheHintShowsAFingerDraggingSidewaysWithTheTowerTurningUnderIt) {
    Play(2);
    const DragHintGesture* gesture = engine().world().FindObjectOfType<DragHintGesture>();
    ASSERT_NE(gesture, nullptr) << "on the hint's plate";
    // Pictures are told apart by their address, so the size of the set is the number of different
    // tower pictures seen.
    std::set<const engine::Sprite*> towers;
    // Both limits start at 0, the middle of the swing, so the finger has to move to both sides to
    // pass the checks.
    float left = 0.f, right = 0.f;
    for (int frame = 0; frame < 150; ++frame) {
        RunFrames(1);
        const float x = gesture->_finger->anchoredPosition().x;
        left = std::min(left, x);
        right = std::max(right, x);
        towers.insert(gesture->_tower->sprite().get());
    }
    // One tenth of the swing is allowed for, because the position is read once a frame and may
    // miss the outermost point.
    EXPECT_LT(left, -DragHintGesture::kSwing * 0.9f) << "the finger goes left";
    EXPECT_GT(right, DragHintGesture::kSwing * 0.9f) << "and right";
    EXPECT_GT(towers.size(), 8u) << "the tower turns under it";
    // The turn follows the finger: the same place, the same picture.
    for (const float t : {0.1f, 0.5f, 1.3f})
        EXPECT_EQ(DragHintGesture::TowerFrame(t), DragHintGesture::TowerFrame(t + DragHintGesture::kPeriod));
    EXPECT_NE(DragHintGesture::TowerFrame(DragHintGesture::kPeriod * 0.25f),
              DragHintGesture::TowerFrame(DragHintGesture::kPeriod * 0.75f));
}

}  // namespace
