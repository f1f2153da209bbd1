// The rating pop-up as the game uses it: the count of ended levels it is given, when a passed
// level brings it up (at the next level's start), its Later and Rate buttons pressed at their places, its
// legibility, the trace of an opened store page, and the autopilot that always answers Later.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <optional>

#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "app/pilots/panel_pilot.h"
#include "app/trace/trace.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tap.h"
#include "game/kit/ui_kit.h"
#include "game/shell/pop_up_panel.h"
#include "game/shell/shared_ui_manager.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/rating/rating_prompt.h"
#include "game/ui/rating/rating_ui.h"
#include "game/ui/ui_manager.h"
#include "storeessentials/rating_button.h"
#include "storeessentials/rating_pop_up.h"
#include "tests/game/game_fixture.h"
#include "tests/support/colour_contrast.h"

namespace {

using engine::Color;
using quillo::store::RatingButton;
using quillo::store::helpers::RatingPopUp;

using testing_support::ContrastRatio;

// Plays real levels frame by frame to check when the rating pop-up is due, shown, postponed or
// silenced. A test usually seeds the stored count of ended levels, ends a level with EndLevel,
// runs through the reload and fade, then looks at the pop-up. Three things decide the outcome: the
// stored count, the count that must be exceeded, and whether the player has rated. The world's
// objects are looked up again at each use, because a won level is reloaded.
class RatingPromptTest : public GameTest {
  protected:
    void SetUp() override {
        // The base set-up comes first. Clearing the provider afterwards means that one found later
        // was installed by the test's own scene and is no leftover.
        GameTest::SetUp();
        // The count provider is class-wide; the first scene's prompt installs it again.
        RatingPopUp::SetGameCountProvider(nullptr);
    }
    void TearDown() override {
        // The provider is static and would outlive this fixture, so it is taken out before the
        // game goes down.
        RatingPopUp::SetGameCountProvider(nullptr);
        GameTest::TearDown();
    }
    engine::SyntheticInput& pointer() { return engine::CurrentInput().synthetic(); }
    /// The first scene's rating pop-up (found shown or hidden).
    RatingPopUp& PopUp() {
        RatingPopUp* popUp = engine().world().FindObjectOfType<RatingPopUp>(true);
        EXPECT_NE(popUp, nullptr);
        return *popUp;
    }
    engine::ui::Button& ButtonOf(const char* name) {
        for (auto* button : PopUp().GetComponentsInChildren<engine::ui::Button>(true)) {
            if (button->gameObject().name() == name) return *button;
        }
        ADD_FAILURE() << "no button " << name;
        // The function returns a reference and has nothing to return here, so the recorded failure
        // is followed by a throw that ends the test.
        throw std::runtime_error(name);
    }
    /// Plays `level` to its end, won or lost, in a started game.
    void EndLevel(int number, bool win) {
        // No interstitial holds the game (and the reload after a win) under it.
        quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 1000);
        LevelManager& level = StartLevel(number);
        ASSERT_TRUE(RunUntilFadeHidden());
        Player& ball = Freeze(level);
        if (win) {
            LandOnTheEndPoint(level, ball);
        } else {
            // The loss is set straight on the frozen ball, active flag first and then the death,
            // so no obstacle has to be hit.
            ball.SetActiveFlag(true);
            ball.SetIsDied(true);
        }
        RunFrames(1);
    }
    // Waits for the Show state, which comes after ShowAnimation. Showing() is already true while
    // the pop-up moves in, so tests that press a button or measure colours and sizes wait here
    // first.
    bool RunUntilShown() {
        return RunUntil([this] { return PopUp().CurrentShowState() == ShowState::Show; }, 60);
    }
    RatingPrompt& Prompt() {
        RatingPrompt* prompt = engine().world().FindObjectOfType<RatingPrompt>(true);
        EXPECT_NE(prompt, nullptr);
        return *prompt;
    }
    /// After a win: runs through the reload into the next level until its fade has gone.
    void RunIntoTheNextLevel() {
        // The id read here must still be that of the won level, since the wait ends when another
        // level flow has replaced it. ASSERT_TRUE leaves only this helper, which is why it returns
        // void.
        ASSERT_TRUE(RunUntilReloaded(LevelManager::Instance()->id()));
        ASSERT_TRUE(RunUntilFadeHidden());
    }
    /// Wins `number` and runs into the next level until its fade has gone.
    void WinAndGoOn(int number) {
        EndLevel(number, true);
        RunIntoTheNextLevel();
    }
};

TEST_F(RatingPromptTest, EveryEndedLevelIsCountedOnceAndTheCountIsKept) {
    EXPECT_EQ(RatingPrompt::LevelsEnded(), 0);
    EndLevel(1, true);
    EXPECT_EQ(RatingPrompt::LevelsEnded(), 1);
    // Asserted rather than expected, because the next line calls the provider: the first pair of
    // parentheses fetches it, the second runs it.
    ASSERT_TRUE(RatingPopUp::GameCountProvider()) << "the first scene installs the count";
    EXPECT_EQ(RatingPopUp::GameCountProvider()(), 1);
    EndLevel(2, false);
    EXPECT_EQ(RatingPrompt::LevelsEnded(), 2);

    // A lost level that is continued and lost again is one game.
    LevelManager& level = StartLevel(2);
    ASSERT_TRUE(RunUntilFadeHidden());
    Player& ball = Freeze(level);
    PassCurrentStage(level);
    ball.SetActiveFlag(true);
    ball.SetIsDied(true);
    // No frame runs between the death and this check, so the count has to go up within the call
    // itself.
    EXPECT_EQ(RatingPrompt::LevelsEnded(), 3);
    level.ContinueTheGame();
    // The failed panel goes away before the second loss brings it back.
    ASSERT_TRUE(RunUntil([] { return !UIManager::Instance()->_levelFailedPanel->Showing(); }, 60));
    ball.SetIsDied(true);
    // Shows that the second loss really ended the level; without it, an unchanged count of 3 could
    // also mean that the loss was ignored.
    EXPECT_EQ(level.CurrentState(), LevelManager::State::Over);
    EXPECT_EQ(RatingPrompt::LevelsEnded(), 3);

    RestartEngine();
    // Read from the preferences and not through LevelsEnded(), so it is the stored value that is
    // checked after the restart.
    EXPECT_EQ(PrefManager::GetInt(RatingPrompt::LEVELS_ENDED_KEY), 3) << "kept for the next run";
}

TEST_F(RatingPromptTest, APassedLevelBringsThePopUpUpAtTheNextLevelOnlyWhenItIsAvailable) {
    struct Case {
        const char* what;
        // The level played in the row adds one before the pop-up is decided on: 5 becomes 6, which
        // is above 5, while 4 becomes 5, which is not.
        int endedBefore;
        // Left empty, the row uses the threshold that applies after the save is cleared, which the
        // first two rows pin at 5. With 56 set, 54 becomes 55 and is too low, and 56 becomes 57
        // and is enough.
        std::optional<int> nextMinCount;
        bool rated;
        bool win;
        bool shown;
    };
    const Case cases[] = {
        {"the sixth ended level is passed", 5, std::nullopt, false, true, true},
        {"the fifth ended level is passed (5 is not below 5)", 4, std::nullopt, false, true, false},
        {"the sixth ended level is lost", 5, std::nullopt, false, false, false},
        {"postponed by Later until 56", 54, 56, false, true, false},
        {"past the postponement", 56, 56, false, true, true},
        {"already rated", 100, std::nullopt, true, true, false},
    };
    for (const Case& c : cases) {
        // Has to come before the seeding below, or it would wipe the row's own values. It also
        // keeps a postponement from one row out of the next.
        ClearSavedProgress();
        PrefManager::SetInt(RatingPrompt::LEVELS_ENDED_KEY, c.endedBefore);
        if (c.nextMinCount) RatingPopUp::SetNextMinCount(*c.nextMinCount);
        RatingButton::SetRated(c.rated);
        EndLevel(3, c.win);
        EXPECT_EQ(RatingPrompt::LevelsEnded(), c.endedBefore + 1) << c.what;
        // The prompt is already due when the level ends, though the pop-up itself waits for the
        // next level.
        EXPECT_EQ(Prompt().Due(), c.shown) << c.what;
        EXPECT_FALSE(PopUp().Showing()) << "never over the pass panel: " << c.what;
        if (c.win) {
            RunIntoTheNextLevel();
        } else {
            // A lost level is not followed into a next one, so this just gives the pop-up ample
            // time to appear wrongly.
            RunFrames(120);
        }
        RunFrames(1);
        EXPECT_EQ(PopUp().Showing(), c.shown) << c.what;
        if (c.shown) {
            EXPECT_EQ(PopUp().CurrentShowState(), ShowState::ShowAnimation) << "it moves in: " << c.what;
            EXPECT_TRUE(LevelManager::Instance()->Player()->SteeringBlocked()) << "held while it is up";
            // Hidden without its animation: the next line expects steering back with no frame in
            // between.
            PopUp().Hide(false);
            EXPECT_FALSE(LevelManager::Instance()->Player()->SteeringBlocked()) << c.what;
        }
        // Showing the pop-up uses up the due state, so it cannot come again at the following
        // level; in the other rows it was never due.
        EXPECT_FALSE(Prompt().Due()) << c.what;
    }
    EXPECT_TRUE(engine::CurrentPlatform().openedURLs().empty()) << "showing it opens nothing";
}

TEST_F(RatingPromptTest, ThePopUpComesTheFrameAfterTheNextLevelHasFadedInAndNeverWithAnAdvert) {
    // Seeding 5 makes the level ended next the sixth, the first count above the starting
    // threshold. The tests below use the same seed.
    PrefManager::SetInt(RatingPrompt::LEVELS_ENDED_KEY, 5);
    EndLevel(4, true);
    ASSERT_TRUE(RunUntilReloaded(LevelManager::Instance()->id()));
    // An advert comes up as the fade goes: the pop-up waits for it.
    ASSERT_TRUE(RunUntil(
        [] { return SharedUIManager::FadeEffectPanel().CurrentShowState() == ShowState::HideAnimation; },
        240));
    // Set while the fade is still moving out, so there is no frame in which both the fade and the
    // advert are gone.
    engine().pause().SetPaused(engine::PauseReason::Advert, true);
    // The fade has to finish even though the advert pauses the game; only then does the advert
    // alone hold the pop-up back.
    ASSERT_TRUE(RunUntil([] { return !SharedUIManager::FadeEffectPanel().Showing(); }, 240));
    RunFrames(30);
    EXPECT_FALSE(PopUp().Showing()) << "not under an advert";
    EXPECT_TRUE(Prompt().Due());
    engine().pause().SetPaused(engine::PauseReason::Advert, false);
    RunFrames(1);
    EXPECT_TRUE(PopUp().Showing()) << "once the advert has gone";
    EXPECT_EQ(LevelManager::Instance()->CurrentState(), LevelManager::State::Playing);
}

TEST_F(RatingPromptTest, APlayerWhoIsAlreadyTurningTheTowerIsAskedAtALaterLevel) {
    PrefManager::SetInt(RatingPrompt::LEVELS_ENDED_KEY, 5);
    EndLevel(4, true);
    ASSERT_TRUE(RunUntilReloaded(LevelManager::Instance()->id()));
    // The turning key held from before the fade has gone: the player is already playing.
    pointer().KeyDown(engine::Key::Left);
    ASSERT_TRUE(RunUntilFadeHidden());
    RunFrames(10);
    EXPECT_FALSE(PopUp().Showing()) << "not in the middle of play";
    // Being held back does not use up the prompt, so it stays due for a later level.
    EXPECT_TRUE(Prompt().Due());
    // Released before the next level starts, or the held key would count as play there too.
    pointer().KeyUp(engine::Key::Left);
    LevelManager& next = *LevelManager::Instance();
    // Wins the level that is already running. EndLevel would start one afresh and skip the case
    // where the due prompt is carried over.
    LandOnTheEndPoint(next, Freeze(next));
    RunIntoTheNextLevel();
    RunFrames(1);
    EXPECT_TRUE(PopUp().Showing()) << "at the start of the following level";
}

TEST_F(RatingPromptTest, LaterPressedAtItsPlacePostponesThePopUpByFiftyLevels) {
    PrefManager::SetInt(RatingPrompt::LEVELS_ENDED_KEY, 5);
    WinAndGoOn(4);
    ASSERT_TRUE(RunUntilShown());
    // It sits above the level's panels and below the fade.
    const auto* canvas = PopUp().GetComponentInParent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, ui_layers::kShared);
    EXPECT_GT(canvas->sortingOrder, ui_layers::kPanels);
    EXPECT_TRUE(UIManager::Instance()->CoversPlay());
    ASSERT_TRUE(engine::ui::TapButton(pointer(), ButtonOf(rating_ui::kLaterButtonName)));
    RunFrames(1);
    // The gap is added to the count at the time of the press: 6 + 50 = 56.
    EXPECT_EQ(RatingPopUp::NextMinCount(), 6 + RatingPopUp::MIN_GAME_COUNT_AFTER_LATER);
    EXPECT_EQ(PopUp().CurrentShowState(), ShowState::HideAnimation) << "it hides with its animation";
    ASSERT_TRUE(RunUntil([this] { return !PopUp().Showing(); }, 60));
    EXPECT_FALSE(UIManager::Instance()->CoversPlay());
    EXPECT_FALSE(RatingButton::Rated());
    EXPECT_TRUE(engine::CurrentPlatform().openedURLs().empty());

    // The next passed levels leave it down until the count passes 56.
    PrefManager::SetInt(RatingPrompt::LEVELS_ENDED_KEY, 55);
    // The count was set to 55, so this win makes it 56, still not above the threshold, and the win
    // after it makes 57.
    WinAndGoOn(5);
    RunFrames(1);
    EXPECT_FALSE(PopUp().Showing()) << "56 is not below 56";
    WinAndGoOn(6);
    RunFrames(1);
    EXPECT_TRUE(PopUp().Showing()) << "57 is";
}

TEST_F(RatingPromptTest, RateOpensTheStorePageAndTheTraceSaysSo) {
    const auto path = dataDir() / "trace.jsonl";
    // Added before the level starts, so that the trace holds the pop-up's state changes from the
    // first one.
    engine().AddService<Trace>(path);
    PrefManager::SetInt(RatingPrompt::LEVELS_ENDED_KEY, 5);
    WinAndGoOn(4);
    ASSERT_TRUE(RunUntilShown());
    ASSERT_TRUE(engine::ui::TapButton(pointer(), ButtonOf(rating_ui::kRateButtonName)));
    RunFrames(1);
    const std::string url = "https://apps.apple.com/app/id1234567890";
    EXPECT_EQ(engine::CurrentPlatform().openedURLs(), std::vector<std::string>{url});
    EXPECT_TRUE(RatingButton::Rated());
    ASSERT_TRUE(RunUntil([this] { return !PopUp().Showing(); }, 60));
    // This win brings the count to 7, which is above 5, so only the rated flag can keep the pop-up
    // down.
    WinAndGoOn(5);
    RunFrames(1);
    EXPECT_FALSE(PopUp().Showing()) << "never again once rated";

    // The trace is read while the engine still runs, so its lines must have reached the file by
    // now.
    std::ifstream in(path);
    std::vector<std::string> seen;
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        if (e["event"] == "url_opened") seen.push_back("url_opened " + e["url"].get<std::string>());
        // Other panels write the same kind of event, so only those bearing the pop-up's name are
        // kept.
        if (e["event"] == "panel" && e["name"] == rating_ui::kPopUpName) seen.push_back(e["state"]);
    }
    // The exact list also proves that the win after rating added no second ShowAnimation.
    EXPECT_THAT(seen,
                testing::ElementsAre("ShowAnimation", "Show", "url_opened " + url, "HideAnimation", "Hide"));
}

TEST_F(RatingPromptTest, AStorePageThatDidNotOpenIsToldInTheSharedPopUp) {
    PrefManager::SetInt(RatingPrompt::LEVELS_ENDED_KEY, 5);
    WinAndGoOn(4);
    ASSERT_TRUE(RunUntilShown());
    engine::Platform& platform = engine::CurrentPlatform();
    // With recording off, a request goes to the opener set below, whose poll answers at once that
    // the page did not open.
    platform.SetRecordingURLs(false);
    platform.SetOpener([](const std::vector<std::string>&) -> engine::Platform::OpenerPoll {
        return [] { return std::optional<bool>(false); };
    });
    ASSERT_TRUE(engine::ui::TapButton(pointer(), ButtonOf(rating_ui::kRateButtonName)));
    // Leaves a few frames for the press, the poll's answer and the message to follow one another.
    RunFrames(3);
    EXPECT_FALSE(RatingButton::Rated());
    EXPECT_TRUE(platform.openedURLs().empty());
    PopUpPanel& told = SharedUIManager::PopUpPanel();
    EXPECT_TRUE(told.Showing());
    EXPECT_EQ(told.MViewModel().Message, rating_ui::kNotOpenedMessage);
    EXPECT_NE(std::string(rating_ui::kNotOpenedMessage).find("Couldn't open the store page"),
              std::string::npos);
}

TEST_F(RatingPromptTest, ThePopUpReadsWellAndItsButtonsAreLargeTouchTargets) {
    PrefManager::SetInt(RatingPrompt::LEVELS_ENDED_KEY, 5);
    WinAndGoOn(4);
    ASSERT_TRUE(RunUntilShown());
    std::vector<std::string> texts;
    // Every label sits on an opaque plate, card or button face: its nearest image decides.
    for (auto* text : PopUp().GetComponentsInChildren<engine::ui::Text>()) {
        texts.push_back(text->text());
        const engine::ui::Image* back = nullptr;
        // Climbs from the label itself towards the root and stops at the first object with an
        // image.
        for (engine::Transform* t = &text->transform(); t && !back; t = t->parent())
            back = t->gameObject().GetComponent<engine::ui::Image>();
        ASSERT_NE(back, nullptr) << text->text();
        EXPECT_EQ(back->color().a, 1.f) << text->text();
        EXPECT_GE(ContrastRatio(text->color(), back->color()), 4.5) << text->text();
        if (auto* button = back->GetComponent<engine::ui::Button>()) {
            const Color face = back->color(), tint = button->pressedColor;
            // The pressed face is the normal colour multiplied by the tint, channel by channel:
            // 0.8 under a tint of 0.5 gives 0.4. The label must stay legible on that colour too.
            const Color pressed{face.r * tint.r, face.g * tint.g, face.b * tint.b, 1.f};
            EXPECT_GE(ContrastRatio(text->color(), pressed), 4.5) << text->text() << " pressed";
        }
    }
    // Guards the loop above, which would pass without checking anything if no labels were found.
    EXPECT_THAT(texts, testing::IsSupersetOf({rating_ui::kTitle, rating_ui::kMessage, "Later", "Rate"}));
    for (const char* name : {rating_ui::kLaterButtonName, rating_ui::kRateButtonName}) {
        const auto rect = ButtonOf(name).GetComponent<engine::ui::RectTransform>()->worldRect();
        EXPECT_GE(rect.height, 120.f) << name;
        EXPECT_GE(rect.width, 240.f) << name;
    }
}

TEST_F(RatingPromptTest, TheRatingButtonOfAMenuOpensTheStorePage) {
    // A lost level is used because a won one would go on to reload under the menu built here.
    EndLevel(1, false);
    engine::GameObject& canvas = UiKit::Current().Canvas("Menu", ui_layers::kPanels);
    RatingButton& rating = BuildRatingButton(UiKit::Current(), canvas);
    auto* button = rating.GetComponent<engine::ui::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_GE(rating.GetComponent<engine::ui::RectTransform>()->worldRect().height, 120.f);
    EXPECT_EQ(rating.GetComponentInChildren<engine::ui::Text>()->text(), "Rate us");
    ASSERT_TRUE(engine::ui::TapButton(pointer(), *button));
    RunFrames(1);
    EXPECT_EQ(engine::CurrentPlatform().openedURLs().size(), 1u);
    EXPECT_TRUE(RatingButton::Rated());
}

TEST_F(RatingPromptTest, TheAutopilotAlwaysAnswersLaterAndPlaysOn) {
    // Switched on before the level starts, so that the scene comes up with its pilot.
    engine().Service<GameContent>().autoplay = true;
    PrefManager::SetInt(RatingPrompt::LEVELS_ENDED_KEY, 5);
    LevelManager& level = StartLevel(4);
    ASSERT_TRUE(RunUntilFadeHidden());
    auto* pilot = engine().world().FindObjectOfType<PanelPilot>();
    ASSERT_NE(pilot, nullptr);
    RunFrames(5);
    LandOnTheEndPoint(level, Freeze(level));
    RunIntoTheNextLevel();
    // The limit is tight because the pilot soon closes the pop-up by itself.
    ASSERT_TRUE(RunUntil([this] { return PopUp().Showing(); }, 2));
    // The reload replaced the scene, so the pilot found earlier must not be used any more.
    pilot = engine().world().FindObjectOfType<PanelPilot>();
    ASSERT_NE(pilot, nullptr);
    EXPECT_TRUE(pilot->HasThePointer()) << "the steering lets go of the pointer for the press";
    ASSERT_TRUE(RunUntil([&] { return !PopUp().Showing(); }, 60));
    // The raised threshold shows that the pilot closed the pop-up with Later; merely hiding it
    // would have left the threshold alone.
    EXPECT_EQ(RatingPopUp::NextMinCount(), 6 + RatingPopUp::MIN_GAME_COUNT_AFTER_LATER);
    EXPECT_FALSE(RatingButton::Rated());
    EXPECT_TRUE(engine::CurrentPlatform().openedURLs().empty());
}

}  // namespace
