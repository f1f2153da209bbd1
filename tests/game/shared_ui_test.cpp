// The interface as the game builds it: the first scene's shared pop-up and fade, pressed through
// the synthetic pointer at the buttons' real places, the level's help button, legibility of every
// label on every theme, the win's reload behind the fade and the skin toast on Android.
#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_reader.h"
#include "engine/assets/assets.h"
#include "engine/core/errors.h"
#include "engine/core/world.h"
#include "engine/platform/android_java_bridge.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tap.h"
#include "game/kit/ui_kit.h"
#include "game/shell/shared_ui_manager.h"
#include "game/skins/theme.h"
#include "game/ui/help_button.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/skin_selection/skin_unlock_toast.h"
#include "game/ui/ui_manager.h"
#include "tests/game/game_fixture.h"
#include "tests/support/colour_contrast.h"
#include "tests/support/on_android.h"

namespace {

using engine::Color;
using testing::ElementsAre;

using testing_support::ContrastRatio;
using testing_support::Over;
// Scales red, green and blue and leaves alpha as it is, so a tinted plate stays as translucent as
// before. With the pressed factor 0.78 a channel of 0.5 becomes 0.39. Nothing is clamped, which is
// fine for the factors up to 1 used here.
Color Times(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Plays the game from its first scene and presses the real buttons. The ASSERT lines in StartGame
// leave that helper alone: when one fails, the failure is recorded but the calling test goes on.
class SharedUiTest : public GameTest {
  protected:
    engine::SyntheticInput& pointer() { return engine::CurrentInput().synthetic(); }
    static PopUpPanel& PopUp() { return SharedUIManager::PopUpPanel(); }
    /// Loads the first scene and runs until the first level plays and the fade has gone.
    void StartGame() {
        // The first level appears some time after this call, so the two waits follow in this
        // order: first for a LevelManager to exist, then for the fade over it to go. A tap before
        // that could meet the cover instead of a button.
        engine().scenes().LoadScene("Start");
        ASSERT_TRUE(RunUntil([] { return LevelManager::Instance() != nullptr; }, 120));
        ASSERT_TRUE(RunUntilFadeHidden());
    }
};

// The addresses are taken before StartLevel(2) and compared after it, so a panel rebuilt for the
// new level would show up as a different object.
TEST_F(SharedUiTest, TheFirstSceneHoldsThePanelsAndTheyLastAcrossLoads) {
    StartGame();
    SharedUIManager* manager = SharedUIManager::Instance();
    ASSERT_NE(manager, nullptr);
    FadeEffectPanel* fade = &SharedUIManager::FadeEffectPanel();
    PopUpPanel* popUp = &PopUp();
    // The pop-up owns three buttons, whatever a single box uses: the confirmation below takes two
    // of them.
    EXPECT_EQ(popUp->_buttons.size(), 3u);
    EXPECT_TRUE(popUp->gameObject().transform().IsChildOf(manager->transform()));
    EXPECT_TRUE(fade->gameObject().transform().IsChildOf(manager->transform()));
    EXPECT_NE(fade->anim.get(), nullptr) << "the fade plays its states";
    ShowHidable* consent = &SharedUIManager::ConsentPanel();
    EXPECT_EQ(consent->gameObject().name(), "ConsentPanel");
    EXPECT_TRUE(consent->gameObject().transform().IsChildOf(manager->transform()));
    EXPECT_FALSE(consent->Showing()) << "asked on an earlier start";
    StartLevel(2);
    EXPECT_EQ(SharedUIManager::Instance(), manager);
    EXPECT_EQ(&SharedUIManager::FadeEffectPanel(), fade);
    EXPECT_EQ(&PopUp(), popUp);
    EXPECT_EQ(&SharedUIManager::ConsentPanel(), consent);
}

// Button 0 answers no and button 1 answers yes. Both are pressed in turn on the same pop-up, which
// also shows that a second question replaces the first one's callback.
TEST_F(SharedUiTest, ThePopUpsButtonsArePressedWithTheSyntheticPointerAtTheirPlaces) {
    StartGame();
    std::vector<std::string> calls;
    PopUp().ShowAsConfirmation("Restart level?", "Your score of this run goes back to 0.", [&](bool yes) {
        // The state is read inside the callback, so the recorded text fixes the order of events:
        // hiding must have begun by the time the answer arrives.
        calls.push_back(std::string(yes ? "yes" : "no") + " while " +
                        quillo::foundation::ToString(PopUp().CurrentShowState()));
    });
    // Sizes are measured and buttons pressed after the state has reached Show, not during the show
    // animation.
    ASSERT_TRUE(RunUntil([] { return PopUp().CurrentShowState() == ShowState::Show; }, 60));
    // Touch targets of at least 120 reference units, side by side.
    for (int i = 0; i < 2; ++i) {
        const auto* rect =
            PopUp()._buttons[static_cast<std::size_t>(i)]->GetComponent<engine::ui::RectTransform>();
        EXPECT_GE(rect->worldRect().height, 120.f);
        EXPECT_GE(rect->worldRect().width, 120.f);
    }
    ASSERT_TRUE(engine::ui::TapButton(pointer(), *PopUp()._buttons[1]));
    RunFrames(1);
    // ElementsAre wants exactly this one entry, so a callback that ran twice for one press would
    // fail here too.
    EXPECT_THAT(calls, ElementsAre("yes while HideAnimation"));
    // The pop-up has to be gone before it is asked to show the next question.
    ASSERT_TRUE(RunUntil([] { return !PopUp().Showing(); }, 60));

    PopUp().ShowAsConfirmation("Quit?", "", [&](bool yes) { calls.push_back(yes ? "yes" : "no"); });
    ASSERT_TRUE(RunUntil([] { return PopUp().CurrentShowState() == ShowState::Show; }, 60));
    ASSERT_TRUE(engine::ui::TapButton(pointer(), *PopUp()._buttons[0]));
    RunFrames(1);
    // The list still holds the first answer, so the newest entry is the one to look at.
    EXPECT_EQ(calls.back(), "no");
}

// One button is tapped three times: free, covered by the pop-up, and free again. The middle tap
// must be refused, which TapButton reports by returning false.
TEST_F(SharedUiTest, TheHelpButtonOpensAnInfoBoxAndTheModalPopUpBlocksWhatIsBehindIt) {
    StartGame();
    engine::GameObject* help = engine().world().Find("Help");
    ASSERT_NE(help, nullptr);
    auto& button = *help->GetComponent<engine::ui::Button>();
    EXPECT_GE(help->GetComponent<engine::ui::RectTransform>()->worldRect().height, 120.f);
    ASSERT_TRUE(engine::ui::TapButton(pointer(), button));
    RunFrames(1);
    // Showing() is already true one frame after the tap, while the wait for the Show state comes
    // further down. The backdrop has to block from this early moment on.
    EXPECT_TRUE(PopUp().Showing());
    EXPECT_EQ(PopUp()._titleTxt->text(), HelpButton::kTitle);
    EXPECT_EQ(PopUp()._messageTxt->text(), HelpButton::kMessage);
    EXPECT_FALSE(engine::ui::TapButton(pointer(), button)) << "covered by the pop-up's backdrop";
    ASSERT_TRUE(RunUntil([] { return PopUp().CurrentShowState() == ShowState::Show; }, 60));
    // The info box is closed with button 0. No frame is run here because the RunUntil that follows
    // advances the game.
    ASSERT_TRUE(engine::ui::TapButton(pointer(), *PopUp()._buttons[0]));
    ASSERT_TRUE(RunUntil([] { return !PopUp().Showing(); }, 60));
    EXPECT_TRUE(engine::ui::TapButton(pointer(), button)) << "free again";
}

// Colours are first combined as they would appear on the screen and then compared. The limit of
// 4.5 is the one WCAG sets at level AA for text of normal size.
TEST_F(SharedUiTest, EveryLabelKeepsAContrastOfAtLeastFourAndAHalfToOneOnEveryTheme) {
    StartGame();
    const UiStyle& s = engine().Service<UiContent>().style();
    // The red channel stands for the whole tint, which holds as long as the pressed colour is a
    // grey with equal channels.
    const float pressed = PopUp()._buttons[0]->pressedColor.r;
    // Pop-up texts sit on the opaque card and buttons; a pressed button is tinted 0.78.
    struct Pair {
        const char* label;
        Color text, back;
    };
    const Pair pairs[] = {
        {"title on card", s.titleColor, s.cardColor},
        {"message on card", s.bodyColor, s.cardColor},
        {"primary label", s.primaryLabelColor, s.primaryColor},
        {"primary label pressed", s.primaryLabelColor, Times(s.primaryColor, pressed)},
        {"secondary label", s.secondaryLabelColor, s.secondaryColor},
        {"secondary label pressed", s.secondaryLabelColor, Times(s.secondaryColor, pressed)},
    };
    // Laying the back colour over white changes nothing while it is opaque; a translucent card
    // would be judged as if white lay behind it.
    for (const Pair& p : pairs)
        EXPECT_GE(ContrastRatio(p.text, Over(p.back, Color::White())), 4.5) << p.label;

    // The level's plate and help button take the theme's panel colour, their text its default
    // colour; whatever the level draws behind the plate (background, rod, tiles, ball) the text
    // keeps its contrast, also on the pressed button.
    const float helpPressed =
        engine().world().Find("Help")->GetComponent<engine::ui::Button>()->pressedColor.r;
    // With six colours behind the plate and two tints, this makes twelve checks for each theme.
    for (const Theme& theme : engine().Service<GameContent>().themes()) {
        const Color plate = theme.colors.GetColorForKey("panel");
        const Color text = theme.colors.GetColorForKey("default");
        const auto& bg = *theme.background;
        // The background is sampled at the first and last rows of its left column. A colour that
        // occurs elsewhere in the picture is not covered by this test.
        const Color behind[] = {bg.GetPixel(0, 0), bg.GetPixel(0, bg.height() - 1),
                                theme.rodColor,    theme.platformColor,
                                theme.enemyColor,  theme.ballColor};
        for (const Color& b : behind) {
            for (float tint : {1.f, helpPressed}) {
                // The tint is applied before the blend, so it darkens the plate but not what
                // shines through it. Swapping the two steps would darken the level's colours as
                // well.
                const Color back = Over(Times(plate, tint), b);
                // The text may be translucent too, so it is blended over the finished back before
                // the two are compared.
                EXPECT_GE(ContrastRatio(Over(text, back), back), 4.5) << theme.name;
            }
        }
    }

    // The toast: white on its dark plate over black or white.
    for (const Color& under : {Color::Black(), Color::White()}) {
        // Over black a channel comes to 0.196 * 0.94, about 0.184; over white another 0.06 is
        // added, giving about 0.244. White below is therefore the harder case for the white text.
        const Color back = Over({0.196f, 0.196f, 0.196f, 0.94f}, under);
        EXPECT_GE(ContrastRatio(Color::White(), back), 4.5);
    }
}

// Follows a win through three moments: the fade starts, the load is requested once the fade is in
// its Show state, and the next level begins while still covered.
TEST_F(SharedUiTest, AWinReloadsTheNextLevelOnlyOnceTheFadeCoversTheScreen) {
    LevelManager& level = StartLevel(4);
    // The fade that opens the level must be gone first, or the later wait for Showing() would end
    // at once on the old cover.
    ASSERT_TRUE(RunUntilFadeHidden());
    Player& ball = Freeze(level);
    std::vector<std::string> seen;
    // The handler notes the fade's state at the moment of the request. A fade still on its way
    // would give another word than "Show" at the end of the text.
    auto sub = GameManager::Instance()->SceneLoadRequested.Subscribe([&](const std::string& scene,
                                                                         bool fade) {
        seen.push_back(scene + (fade ? " behind the fade, which is " : " at once, the fade ") +
                       quillo::foundation::ToString(SharedUIManager::FadeEffectPanel().CurrentShowState()));
    });
    LandOnTheEndPoint(level, ball);
    // 1.5 s after the win the fade starts covering; the level stays until it covers.
    ASSERT_TRUE(RunUntil([] { return SharedUIManager::FadeEffectPanel().Showing(); }, 120));
    // The fade is showing but does not cover yet, so the won level must still be the current one
    // and no load may have been requested.
    EXPECT_EQ(LevelManager::Instance(), &level);
    EXPECT_TRUE(seen.empty());
    // The old level is identified by its id, taken before the wait, because the reference to it
    // must not be used once the scene has been replaced.
    ASSERT_TRUE(RunUntilReloaded(level.id(), 60));
    EXPECT_THAT(seen, ElementsAre("Main behind the fade, which is Show"));
    EXPECT_EQ(LevelManager::Instance()->Level(), 5);
    EXPECT_TRUE(SharedUIManager::FadeEffectPanel().Showing()) << "the next level starts under the cover";
    EXPECT_TRUE(RunUntilFadeHidden());
}

// The counterpart of the win: the level number stays at 3 instead of moving on, and the new
// LevelManager reports the type New.
TEST_F(SharedUiTest, ALostLevelRestartsBehindTheFadeToo) {
    LevelManager& level = StartLevel(3);
    ASSERT_TRUE(RunUntilFadeHidden());
    Player& ball = Freeze(level);
    // The loss is brought about by setting the ball's flags directly, so the test does not depend
    // on how a fall happens to go.
    ball.SetActiveFlag(true);
    ball.SetIsDied(true);
    LevelFailedPanel& failed = *UIManager::Instance()->_levelFailedPanel;
    ASSERT_TRUE(RunUntil([&] { return failed.CurrentShowState() == ShowState::Show; }, 60));
    ASSERT_TRUE(engine::ui::TapButton(pointer(), *failed.RestartButton()));
    // The restart button does not swap the level itself. It starts the fade, and the lost level
    // remains current until the cover is complete.
    ASSERT_TRUE(RunUntil([] { return SharedUIManager::FadeEffectPanel().Showing(); }, 120));
    EXPECT_EQ(LevelManager::Instance(), &level) << "still the lost level while the fade covers it";
    ASSERT_TRUE(RunUntilReloaded(level.id(), 60));
    EXPECT_EQ(LevelManager::Instance()->Level(), 3);
    EXPECT_EQ(LevelManager::Instance()->GameType(), GameType::New);
}

using AndroidGameTest = testing_support::OnAndroid<SharedUiTest>;

// Plays two wins in a row and expects a single toast, so it checks both that the unlock is
// announced and that a win without one stays quiet.
TEST_F(AndroidGameTest, AWinThatUnlocksASkinSaysSoInAToast) {
    EXPECT_EQ(SkinUnlockToast::MessageFor("gem"), "New ball unlocked: Gem");
    std::vector<std::string> toasts;
    auto sub = engine().Service<engine::android::AndroidJavaBridge>().toastShown.Subscribe(
        [&](const std::string& t) { toasts.push_back(t); });
    // The catalogue locks "gem" until level 3 and "diamond" until 5: winning level 2 opens gem,
    // winning level 3 opens nothing.
    for (int number : {2, 3}) {
        // Winning level 2 leads to level 3, where gem opens. Winning level 3 leads to 4, still
        // short of the 5 that diamond needs.
        LevelManager& level = StartLevel(number);
        LandOnTheEndPoint(level, Freeze(level));
        RunFrames(2);
    }
    ASSERT_TRUE(RunUntil([&] { return !toasts.empty(); }, 60 * 60));
    // Waiting on after the first toast gives a second, unwanted one the time to appear before the
    // list is compared.
    RunFrames(60 * 3);
    // The ad networks' debug lines ("Admob - Reward Ads Loaded :[]") stay in the log: the player sees
    // only what the game has to say.
    EXPECT_THAT(toasts, ElementsAre("New ball unlocked: Gem"));
}

// Level 2 is the win that unlocks gem in the Android test above, so the silence here comes from
// the platform and not from a lack of news.
TEST_F(SharedUiTest, OffAndroidTheSkinToastStaysSilent) {
    LevelManager& level = StartLevel(2);
    LandOnTheEndPoint(level, Freeze(level));
    RunFrames(2);
    EXPECT_EQ(engine().world().Find("T"), nullptr) << "no toast singleton was made";
    EXPECT_FALSE(log().Contains(engine::LogLevel::Info, "Toast:"));
}

// Starts the game on damaged interface files. The damage is done while the configuration is made,
// before the engine reads its assets.
class BrokenUiAssetsTest : public SharedUiTest {
  protected:
    engine::EngineConfig MakeConfig() override {
        engine::EngineConfig config = SharedUiTest::MakeConfig();
        // A copy of the shipped assets with a broken style and no animations.
        const auto copy = dataDir() / "assets";
        // The source is resolved from the directory in the base configuration, so this must come
        // before assetsDir is pointed at the copy. Working on a copy leaves the shipped files
        // untouched.
        std::filesystem::copy(engine::ResolveAssetsDir(config.assetsDir), copy,
                              std::filesystem::copy_options::recursive);
        // The text is valid JSON with a string where a number belongs, so the failure lies in the
        // field and not in the parsing. The temporary stream closes at the end of the statement,
        // which puts the text on disk before the engine starts.
        std::ofstream(copy / "UI" / "Style.json") << R"({"titleSize": "big"})";
        std::filesystem::remove(copy / "UI" / "Animations.json");
        config.assetsDir = copy;
        return config;
    }
};

// Needs no running game: each value goes straight to UiStyle::FromAsset, and the error text must
// tell whoever edits the file where to look.
TEST(UiStyleTest, EverySizeOutsideItsRangeIsRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* field;
        nlohmann::json value;
    };
    // The values lie on both sides of the ranges. 2147483647 and -2147483648 are the ends of a
    // 32-bit int, and 1e30 fits no 64-bit integer, so the range has to be checked on the number as
    // read, before any narrowing.
    const Case cases[] = {
        {"bodySize", 1000},        {"bodySize", 2147483647},
        {"titleSize", 0},          {"titleSize", -2147483648LL},
        {"buttonLabelSize", 4096}, {"panelWidth", 1e9},
        {"panelWidth", 0},         {"buttonHeight", 10},
        {"buttonHeight", 1e30},    {"buttonSpacing", -1},
        {"buttonSpacing", 1e6},    {"cornerRadius", 0},
        {"cornerRadius", 1e30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.dump());
        // The inner pair makes a JSON object with a single key, so a refusal can only be about the
        // field under test.
        const nlohmann::json style = {{c.field, c.value}};
        try {
            UiStyle::FromAsset(engine::AssetReader(style, "UI/Style.json", ""));
            // Reached when nothing was thrown. An exception of another type is not caught here and
            // fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("UI/Style.json"));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(std::string("field '") + c.field + "'"));
            EXPECT_THAT(e.what(), ::testing::HasSubstr("expected a number from"));
        }
    }
    // The shipped style is within every range.
    const UiStyle defaults;
    // These numbers come from a default UiStyle. Reading them back must not throw, although the
    // remaining fields are absent from the object.
    const nlohmann::json shipped = {{"titleSize", defaults.titleSize},
                                    {"bodySize", defaults.bodySize},
                                    {"panelWidth", defaults.panelWidth},
                                    {"buttonHeight", defaults.buttonHeight}};
    EXPECT_EQ(UiStyle::FromAsset(engine::AssetReader(shipped, "UI/Style.json", "")).bodySize,
              defaults.bodySize);
}

// The log is checked at once because the assets were read during set-up. After that the game is
// started to show that it copes without them.
TEST_F(BrokenUiAssetsTest, BrokenInterfaceAssetsAreReportedAndTheGameStillRunsWithoutAnimations) {
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Style.json"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "titleSize"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "built-in style"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "shows and hides at once"));
    // The default title size shows that the refused value left no trace in the style in use.
    EXPECT_EQ(engine().Service<UiContent>().style().titleSize, UiStyle{}.titleSize);
    engine().scenes().LoadScene("Start");
    RunFrames(1);
    // Without an animation to play, the fade is in its Show state after a single frame, and the
    // level exists one frame later.
    EXPECT_EQ(SharedUIManager::FadeEffectPanel().anim.get(), nullptr);
    EXPECT_EQ(SharedUIManager::FadeEffectPanel().CurrentShowState(), ShowState::Show) << "covered at once";
    RunFrames(1);
    EXPECT_NE(LevelManager::Instance(), nullptr) << "the game is loaded in the next frame";
}

}  // namespace
