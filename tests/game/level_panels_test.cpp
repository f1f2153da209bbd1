// The HUD and the level result panels as the level flow drives them: labels, new records, the
// continue offer, the refused second level end, the "+N" tiles and the countdown bar.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tap.h"
#include "game/ui/hud/game_play_panel.h"
#include "game/ui/hud/got_score_tile_ui.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/level_pass/level_pass_panel.h"
#include "game/ui/level_pass/time_out_progress_bar.h"
#include "game/ui/menu_panel.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/ui_manager.h"
#include "simulated/adnetworks/ad_networks.h"
#include "simulated/adnetworks/advert_overlay.h"
#include "tests/game/game_fixture.h"
#include "tests/support/colour_contrast.h"

namespace {

// Checks the HUD and the result panels against the level flow that fills them. A test usually
// stores a best score, starts a level, freezes the ball, then passes stages, lands or loses, and
// compares labels and visibility with what LevelManager reports. Many labels are read with no
// frame run in between, because the panels fill them while the event is being raised; animations
// and adverts are waited for with a bounded number of frames. The panels are looked up anew at
// each call, since loading a level replaces them.
class LevelPanelsTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // No interstitial covers the panels in these tests.
        quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 1000);
    }
    static UIManager& Ui() { return *UIManager::Instance(); }
    static LevelFailedPanel& Failed() { return *Ui()._levelFailedPanel; }
    static LevelPassPanel& Pass() { return *Ui()._levelPassPanel; }
    static GamePlayPanel& Hud() { return *engine::Engine::Get().world().FindObjectOfType<GamePlayPanel>(); }
    static std::string TextOf(const engine::Ref<engine::ui::Text>& text) { return text->text(); }
    // Looks at the object's own switch and not at its parents, so it gives the right answer even
    // while the panel around it is still coming in. A reference to nothing counts as inactive.
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    engine::SyntheticInput& pointer() { return engine::CurrentInput().synthetic(); }

    /// Kills the frozen ball: the level is lost.
    static void Lose(Player& ball) {
        ball.SetActiveFlag(true);
        ball.SetIsDied(true);
    }
    bool RunUntilShown(const ShowHidable& panel) {
        return RunUntil([&] { return panel.CurrentShowState() == ShowState::Show; }, 120);
    }
    bool RunUntilRewardedReady() {
        return RunUntil([] { return quillo::ads::AdsManager::Instance()->IsRewardedAvailable(); }, 600);
    }
};

TEST_F(LevelPanelsTest, TheProgressLabelTruncatesTheShareOfTheLevelPassed) {
    struct Case {
        float progress;
        const char* label;
    };
    // The share is cut, not rounded: 0.999 gives 99.9 and shows 99, and 0.0049 gives 0.49 and
    // shows 0. So a level that is nearly done does not claim to be complete.
    for (const Case c :
         {Case{0.f, "0% COMPLETED"}, Case{0.5f, "50% COMPLETED"}, Case{0.999f, "99% COMPLETED"},
          Case{1.f, "100% COMPLETED"}, Case{0.0049f, "0% COMPLETED"}}) {
        EXPECT_EQ(LevelFailedPanel::ProgressText(c.progress), c.label) << c.progress;
    }
    // Through a real loss at level 7, with the level numbers at both ends of its bar.
    LevelManager& level = StartLevel(7);
    Player& ball = Freeze(level);
    PassCurrentStage(level);
    PassCurrentStage(level);
    Lose(ball);
    EXPECT_EQ(TextOf(Failed()._progressTxt), LevelFailedPanel::ProgressText(level.Progress()));
    EXPECT_FLOAT_EQ(Failed()._progressSlider->value(), level.Progress());
    EXPECT_EQ(TextOf(Failed()._startLvlTxt), "7");
    EXPECT_EQ(TextOf(Failed()._endLvlTxt), "8");
    EXPECT_EQ(TextOf(Failed()._scoreTxt), std::to_string(level.Score()));
}

TEST_F(LevelPanelsTest, ANewRecordIsStoredAndShownOnlyWhenTheScoreBeatsTheBest) {
    struct Case {
        int stored, score;
        bool record;
        int bestAfter;
        int raised;
    };
    // The middle case is the border: 120 over 120 is a tie, which is neither stored nor shown nor
    // announced. The score comes in as the start score, so no stage has to be passed to reach it
    // exactly.
    for (const Case c :
         {Case{100, 120, true, 120, 1}, Case{120, 120, false, 120, 0}, Case{200, 120, false, 200, 0}}) {
        SCOPED_TRACE(std::to_string(c.score) + " over " + std::to_string(c.stored));
        PrefManager::SetInt("BestScore", c.stored);
        LevelManager& level = StartLevel(2, LevelStartData{c.score, GameType::ContinuesLevel});
        Player& ball = Freeze(level);
        // Subscribed after the level has started, so the count covers the loss alone.
        int raised = 0;
        auto sub = GameManager::TopScoreChanged.Subscribe([&](int) { ++raised; });
        Lose(ball);
        EXPECT_EQ(Active(Failed()._newRecordGroup), c.record);
        EXPECT_EQ(GameManager::BestScore(), c.bestAfter);
        EXPECT_EQ(raised, c.raised);
        if (c.record) {
            EXPECT_EQ(TextOf(Failed()._newRecordTxt), std::to_string(c.bestAfter));
        }
        EXPECT_EQ(TextOf(Failed()._scoreTxt), std::to_string(c.score));
    }
}

TEST_F(LevelPanelsTest, TheHudShowsTheLevelAndTheNextOneAndThePassPanelTheLevelPassed) {
    LevelManager& level = StartLevel(7, LevelStartData{500, GameType::ContinuesLevel});
    EXPECT_EQ(TextOf(Hud()._startLvlTxt), "7");
    EXPECT_EQ(TextOf(Hud()._endLvlTxt), "8");
    Player& ball = Freeze(level);
    PassCurrentStage(level);
    EXPECT_EQ(TextOf(Hud()._scoreTxt), std::to_string(level.Score()));
    EXPECT_FLOAT_EQ(Hud()._progressSlider->value(), level.Progress());
    LandOnTheEndPoint(level, ball);
    EXPECT_TRUE(Pass().Showing());
    EXPECT_EQ(TextOf(Pass()._text), "Level 7 Passed");
    // The level's points, and the run's score counting up from the level's start to its end.
    ASSERT_EQ(level.StartScore(), 500);
    // The start score of 500 came from earlier levels, so the panel's "+N" is the difference and
    // not the total. The assertion keeps the counting test below from running on a range of
    // nothing.
    const int points = level.Score() - 500;
    ASSERT_GT(points, 0);
    EXPECT_EQ(TextOf(Pass()._pointsTxt), "+" + std::to_string(points));
    // Read before any frame has run, so this is the first figure the player sees.
    EXPECT_EQ(TextOf(Pass()._scoreTxt), "SCORE 500");
    std::vector<int> counted;
    for (int frame = 0; frame < 90; ++frame) {
        RunFrames(1);
        const std::string shown = TextOf(Pass()._scoreTxt);
        const int value = std::stoi(shown.substr(std::string("SCORE ").size()));
        // Repeats are dropped, so the size of the list is the number of different figures shown.
        // More than three of them, in rising order and ending at the level's score, rules out a
        // jump and a step back.
        if (counted.empty() || counted.back() != value) counted.push_back(value);
    }
    EXPECT_GT(counted.size(), 3u) << "it counts, not jumps";
    EXPECT_TRUE(std::is_sorted(counted.begin(), counted.end()));
    EXPECT_EQ(counted.back(), level.Score());
    EXPECT_FALSE(Failed().Showing());
}

TEST_F(LevelPanelsTest, ThePassPanelsCountEasesFromTheStartToTheEndInItsTime) {
    const float end = LevelPassPanel::kCountDelay + LevelPassPanel::kCountSeconds;
    EXPECT_EQ(LevelPassPanel::CountedScore(100, 160, 0.f), 100);
    EXPECT_EQ(LevelPassPanel::CountedScore(100, 160, LevelPassPanel::kCountDelay), 100) << "waits first";
    // A point inside the counting time, after the delay and before the end. Just the bounds are
    // checked, which leaves the easing curve free to change.
    EXPECT_GT(LevelPassPanel::CountedScore(100, 160, end * 0.6f), 100);
    EXPECT_LT(LevelPassPanel::CountedScore(100, 160, end * 0.6f), 160);
    EXPECT_EQ(LevelPassPanel::CountedScore(100, 160, end), 160);
    EXPECT_EQ(LevelPassPanel::CountedScore(100, 160, 100.f), 160);
    // The largest int has no exact float: it rounds up to 2147483648, which no longer fits in an
    // int. The count therefore has to reach its end value without passing through such a
    // conversion.
    EXPECT_EQ(LevelPassPanel::CountedScore(2147483000, 2147483647, end), 2147483647)
        << "no overflow at the top";
}

TEST_F(LevelPanelsTest, TheMenuAndTheBestScoreShowFromTheStartOfAFreshRunOnly) {
    PrefManager::SetInt("BestScore", 55);
    struct Case {
        GameType type;
        bool shown;
    };
    // Both starts have a score of 0, so the type of the run alone decides what shows. The best
    // score's text is filled in either way; just its label object is hidden.
    for (const Case c : {Case{GameType::New, true}, Case{GameType::ContinuesLevel, false}}) {
        StartLevel(3, LevelStartData{0, c.type});
        EXPECT_EQ(Ui()._menuPanel->gameObject().activeSelf(), c.shown);
        EXPECT_EQ(Hud().BestLabelObject()->activeSelf(), c.shown);
        EXPECT_EQ(TextOf(Hud()._bestTxt), "BEST - 55");
    }
}

TEST_F(LevelPanelsTest, GainingTwelvePointsShowsAPlusTwelveTileAtThePointThatGoesAwayFiveSecondsLater) {
    LevelManager& level = StartLevel(12);
    Freeze(level);
    GamePlayPanel& hud = Hud();
    ASSERT_TRUE(hud.BestLabelObject()->activeSelf());
    PassCurrentStage(level);  // combo 1 at level 12
    // Found through the world because the HUD creates the tile itself when the points arrive.
    // Level 12 with combo 1 gives the 12 points that the text must show.
    std::vector<GotScoreTileUI*> tiles = engine().world().FindObjectsOfType<GotScoreTileUI>();
    ASSERT_EQ(tiles.size(), 1u);
    GotScoreTileUI& tile = *tiles.front();
    EXPECT_EQ(tile._text->text(), "+12");
    const auto& point = *hud._gotScorePoint;
    EXPECT_EQ(tile.transform().parent(), point.transform().parent());
    EXPECT_EQ(tile.GetComponent<engine::ui::RectTransform>()->anchoredPosition(), point.anchoredPosition());
    EXPECT_FALSE(hud.BestLabelObject()->activeSelf()) << "the first point of a fresh run hides the best";

    // A Ref instead of the plain reference, as it can be tested for an object that has been
    // destroyed meanwhile. The wait accepts either way of going, and the assertion after it then
    // demands that the tile was just put away.
    const engine::Ref<GotScoreTileUI> shown(&tile);
    const double at = engine::Time::time();
    ASSERT_TRUE(RunUntil([&] { return !shown || !shown->gameObject().activeInHierarchy(); }, 400));
    // The tolerance is two frames, since the end can be noticed only on a whole frame. The 400
    // frames above leave room beyond the 300 that five seconds take.
    EXPECT_NEAR(engine::Time::time() - at, GotScoreTileUI::kLifetimeSeconds, 2.0 / 60.0);

    // The tile put away shows the next points, from the start of its animation and over the rest.
    ASSERT_TRUE(shown);
    // The expected text is worked out from the change in score, so it stays right whatever combo
    // the second pass has.
    const int before = level.Score();
    PassCurrentStage(level);
    tiles = engine().world().FindObjectsOfType<GotScoreTileUI>();
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles.front(), shown.get()) << "no new tile while one is put away";
    EXPECT_TRUE(shown->gameObject().activeInHierarchy());
    // The last sibling is drawn on top, so a tile that is used again must be moved to the end or
    // newer elements could cover it.
    EXPECT_EQ(shown->transform().GetSiblingIndex(),
              static_cast<int>(shown->transform().parent()->children().size()) - 1);
    EXPECT_EQ(shown->_text->text(), "+" + std::to_string(level.Score() - before));
    const auto* animator = shown->GetComponent<engine::ui::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Show"));
    // A tile that kept its old animation state would be near its end here. Close to zero shows
    // that the animation was rewound and not just switched back on.
    EXPECT_LT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f) << "played from its start";
}

TEST_F(LevelPanelsTest, ContinueIsOfferedOnlyForTheFirstLossOfALevelWhileARewardedAdvertIsReady) {
    LevelManager& level = StartLevel(2);
    Player& ball = Freeze(level);
    ASSERT_TRUE(RunUntilRewardedReady());
    Lose(ball);
    EXPECT_TRUE(Active(Failed()._continueGroup));
    ASSERT_TRUE(RunUntilShown(Failed()));
    EXPECT_EQ(Ui().FocusedMainButton(), Failed().ContinueButton());

    // Called directly, without an advert, so that the rewarded advert stays loaded for the second
    // loss.
    level.ContinueTheGame();
    ASSERT_TRUE(RunUntil([] { return !Failed().Showing(); }, 60)) << "a continue hides the panel";
    // With an advert still ready, the offer missing below can only be due to this being the second
    // loss.
    ASSERT_TRUE(quillo::ads::AdsManager::Instance()->IsRewardedAvailable());
    Freeze(level);
    Lose(ball);
    EXPECT_FALSE(Active(Failed()._continueGroup)) << "a second loss of the level offers restart only";
    ASSERT_TRUE(RunUntilShown(Failed()));
    EXPECT_EQ(Ui().FocusedMainButton(), Failed().RestartButton());
    EXPECT_EQ(Failed().RestartButton()->targetGraphic()->color(), Failed().PrimaryColor())
        << "restart is the main choice then";
}

class NoAdvertsTest : public LevelPanelsTest {
  protected:
    // Overrides the fixture's hook for installing the networks and passes an option that leaves
    // them with no advert to give. The rest of the setup is inherited unchanged.
    void InstallAdNetworks(engine::Engine& e) override { adnetworks::InstallAdNetworks(e, {"fill=0"}); }
};

TEST_F(NoAdvertsTest, WithoutARewardedAdvertReadyTheFirstLossOffersRestartOnlyAndContinueDoesNothing) {
    LevelManager& level = StartLevel(2);
    Player& ball = Freeze(level);
    RunFrames(180);  // the networks have answered, with nothing
    Lose(ball);
    EXPECT_FALSE(Active(Failed()._continueGroup));
    ASSERT_TRUE(RunUntilShown(Failed()));
    // The handler is called directly because the hidden button cannot be tapped. The frames after
    // it give a wrong continue time to show up in the state or the play count.
    Failed().OnClickContinue();  // the advert reports failure at once
    RunFrames(10);
    EXPECT_TRUE(Failed().Showing());
    EXPECT_EQ(level.CurrentState(), LevelManager::State::Over);
    EXPECT_EQ(level.PlayCount(), 1);
}

TEST_F(LevelPanelsTest, ARewardedAdvertClosedBeforeItsEndLeavesTheFailedPanelOpenWithItsButtons) {
    engine().Service<adnetworks::AdNetworks>().SetAutoClose(false);
    LevelManager& level = StartLevel(2);
    Player& ball = Freeze(level);
    ASSERT_TRUE(RunUntilRewardedReady());
    Lose(ball);
    ASSERT_TRUE(RunUntilShown(Failed()));
    ASSERT_TRUE(engine::ui::TapButton(pointer(), *Failed().ContinueButton()));
    auto& networks = engine().Service<adnetworks::AdNetworks>();
    ASSERT_TRUE(RunUntil([&] { return networks.IsShowing(); }, 10));
    ASSERT_TRUE(RunUntil([&] { return networks.overlay()->elapsed() >= 2.0; }, 600));
    ASSERT_TRUE(engine::ui::TapButton(pointer(), *networks.overlay()->closeButton()));
    ASSERT_TRUE(RunUntil([&] { return !networks.IsShowing(); }, 10));
    // Half a second for any late callback of the advert to arrive. Without a reward the panel must
    // be fully shown, not closing, and the level still over.
    RunFrames(30);
    EXPECT_TRUE(Failed().Showing());
    EXPECT_EQ(Failed().CurrentShowState(), ShowState::Show);
    EXPECT_EQ(level.CurrentState(), LevelManager::State::Over);
    EXPECT_EQ(level.PlayCount(), 1);
    EXPECT_TRUE(engine::ui::TapButton(pointer(), *Failed().RestartButton())) << "the buttons still take taps";
}

TEST_F(LevelPanelsTest, ASecondLevelEndWhileTheFailedPanelShowsIsRefusedAfterItsLabelsAreRefilled) {
    LevelManager& level = StartLevel(3);
    Player& ball = Freeze(level);
    PassCurrentStage(level);
    Lose(ball);
    ASSERT_TRUE(Failed().Showing());
    // These texts cannot come from the game, so finding the real ones later proves that the panel
    // refilled its labels before it refused.
    Failed()._scoreTxt->SetText("stale");
    Failed()._progressTxt->SetText("stale");
    // Back to 0 so that the score of 3, stored at the first loss, beats the best again. Otherwise
    // the second end would be a tie and store nothing.
    PrefManager::SetInt("BestScore", 0);
    int stored = 0;
    auto sub = GameManager::TopScoreChanged.Subscribe([&](int) { ++stored; });
    // Cleared first, so that setting it again is a fresh death and raises the level's end a second
    // time. The exception from the panel comes out of this very call.
    ball.SetIsDied(false);
    EXPECT_THROW(ball.SetIsDied(true), engine::InvalidOperationError);
    EXPECT_EQ(TextOf(Failed()._scoreTxt), std::to_string(level.Score()));
    EXPECT_EQ(TextOf(Failed()._progressTxt), LevelFailedPanel::ProgressText(level.Progress()));
    EXPECT_EQ(stored, 1) << "the best score was stored before the refusal";
    EXPECT_EQ(GameManager::BestScore(), level.Score());
}

using testing_support::ContrastRatio;
using testing_support::Over;

TEST_F(LevelPanelsTest, EveryThemedLabelKeepsItsContrastWhateverTheLevelDrawsBehindIt) {
    // The HUD's labels sit on plates of the theme: its text colour on its panel colour (the level
    // numbers, score, best, buttons) and its text-on-accent colour on its accent (the current
    // level, the "+N" tiles), over anything the level draws, also on a pressed button (0.88 tint).
    StartLevel(1);
    // The red channel stands for the whole tint and is applied to red, green and blue alike below,
    // while the plate's alpha is left as it is.
    const float pressed =
        engine().world().Find("PauseButton")->GetComponent<engine::ui::Button>()->pressedColor.r;
    struct Pair {
        const char* text;
        const char* plate;
    };
    for (const Theme& theme : engine().Service<GameContent>().themes()) {
        const auto& bg = *theme.background;
        // The first and last rows of the background image and the theme's own object colours stand
        // for what may lie behind a translucent plate.
        const engine::Color behind[] = {bg.GetPixel(0, 0), bg.GetPixel(0, bg.height() - 1),
                                        theme.rodColor,    theme.platformColor,
                                        theme.enemyColor,  theme.ballColor};
        for (const Pair p : {Pair{"default", "panel"}, Pair{"onAccent", "accent"}}) {
            ASSERT_TRUE(theme.colors.HasKey(p.text) && theme.colors.HasKey(p.plate))
                << theme.name << " " << p.text;
            const engine::Color text = theme.colors.GetColorForKey(p.text);
            for (const engine::Color& under : behind) {
                for (const float tint : {1.f, pressed}) {
                    engine::Color plate = theme.colors.GetColorForKey(p.plate);
                    plate = {plate.r * tint, plate.g * tint, plate.b * tint, plate.a};
                    // Composed in drawing order: the plate over the scene, then the text over that
                    // result. The contrast is measured between the two blended colours, because
                    // the raw theme colours are not what reaches the screen. 4.5 to 1 is the WCAG
                    // AA minimum for text of normal size.
                    const engine::Color back = Over(plate, under);
                    EXPECT_GE(ContrastRatio(Over(text, back), back), 4.5)
                        << theme.name << ": " << p.text << " on " << p.plate;
                }
            }
        }
    }
}

TEST_F(LevelPanelsTest, EveryButtonOfTheLevelsInterfaceIsAtLeastATouchTargetHigh) {
    StartLevel(3);
    // The skin tiles exist once the panel has shown.
    Ui().SkinSelectionPanel().Show(false);
    RunFrames(1);
    int buttons = 0;
    for (const char* canvas : {"UI", "Panels"}) {
        for (const engine::ui::Button* button :
             engine().world().Find(canvas)->GetComponentsInChildren<engine::ui::Button>(true)) {
            // The world rectangle includes the scaling of the parents, so the size is checked as
            // laid out. Inactive buttons are searched too, which brings in the panels that are
            // closed at this moment.
            const engine::Rect r = button->GetComponent<engine::ui::RectTransform>()->worldRect();
            EXPECT_GE(r.height, 120.f) << button->gameObject().name();
            EXPECT_GE(r.width, 120.f) << button->gameObject().name();
            ++buttons;
        }
    }
    // A lower bound, so that a renamed canvas part or a panel that no longer builds its buttons
    // cannot let the loop pass with little to check.
    EXPECT_GE(buttons, 17) << "pause, menu (3), failed (2), skins (6 tiles and done), settings (4), resume";
}

TEST_F(LevelPanelsTest, TheCountdownBarIsFullWhenSwitchedOnHalfEmptyHalfWayAndSwitchesItselfOffAtZero) {
    engine::GameObject& go = engine::GameObject::Create("Countdown");
    // Switched off before the bar is added, so that it first comes on inside the loop, with its
    // image and maximum time already set.
    go.SetActive(false);
    auto& image = go.AddComponent<engine::ui::Image>();
    auto& bar = go.AddComponent<TimeOutProgressBar>();
    bar._progressImage = &image;
    bar.SetMaxTimeOut(5.f);
    // The second round proves that the bar fills again after it has run out and switched itself
    // off.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first" : "switched on again");
        go.SetActive(true);
        EXPECT_FLOAT_EQ(bar.CurrentTimeOut(), 5.f) << "full when switched on";
        struct Step {
            int frames;  // since switched on, at 60 frames a second
            float fill;
        };
        int ran = 0;
        // Five seconds are 300 frames, so the fill is 1 - frames / 300: after 150 frames 0.5,
        // after 240 frames 0.2.
        for (const Step s : {Step{1, 1.f - 1.f / 300.f}, Step{60, 0.8f}, Step{150, 0.5f}, Step{240, 0.2f}}) {
            // The steps count from when the bar was switched on, so just the difference is run: 1,
            // 59, 90 and 90 frames.
            RunFrames(s.frames - ran);
            ran = s.frames;
            EXPECT_NEAR(bar.Normalized(), s.fill, 1e-3f) << s.frames;
            EXPECT_TRUE(go.activeSelf());
        }
        int more = 0;
        // The limit ends the loop if the bar does not switch itself off. After the 240 frames
        // above about 60 more are expected, and one frame either way is allowed for rounding in
        // the summed frame times.
        while (go.activeSelf() && more < 100) {
            RunFrames(1);
            ++more;
        }
        EXPECT_NEAR(ran + more, 300, 1) << "off on the frame its time runs out";
        EXPECT_FLOAT_EQ(bar.CurrentTimeOut(), 0.f);
        EXPECT_FLOAT_EQ(bar.Normalized(), 0.f);
    }
}

}  // namespace
