// The autopilot playing through the level's interface, headless: a loss it continues after
// watching the rewarded advert, a second loss it restarts, and a win into the next level, all in
// its trace.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "app/trace/trace.h"
#include "engine/core/application.h"
#include "engine/ui/button.h"
#include "game/skins/resource_manager.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/ui_manager.h"
#include "tests/game/game_fixture.h"

namespace {

/// One trace event as a short line: its kind and the fields that tell it apart.
std::string Summary(const nlohmann::json& e) {
    // The kind is read first because the event is const: reading a key it lacks is not allowed, so
    // each branch below touches only the fields of its own kind. The lines built here must match
    // the story in the test letter for letter. A panel event named LevelFailedPanel with the state
    // Show becomes "panel LevelFailedPanel Show".
    const std::string kind = e["event"];
    if (kind == "level_over") return kind + (e["won"].get<bool>() ? " won" : " lost");
    if (kind == "level_started")
        return kind + " " + std::to_string(e["level"].get<int>()) + " " + e["game_type"].get<std::string>();
    // The state is read for panels alone; a button line ends after the name.
    if (kind == "button" || kind == "panel")
        return kind + " " + e["name"].get<std::string>() +
               (kind == "panel" ? " " + e["state"].get<std::string>() : "");
    if (kind == "ad_event")
        return kind + " " + e["type"].get<std::string>() + " " + e["what"].get<std::string>();
    if (kind == "paused") return kind + (e["value"].get<bool>() ? " true" : " false");
    return kind;
}

class PanelAutoplayTest : public GameTest {};

TEST_F(PanelAutoplayTest, TheAutopilotContinuesAFirstLossRestartsASecondAndWinsThroughThePanels) {
    quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 1000);
    const auto tracePath = dataDir() / "trace.jsonl";
    // The trace is added before the level starts, since the story begins with that level's
    // level_started event.
    engine().AddService<Trace>(tracePath);
    engine().Service<GameContent>().autoplay = true;
    LevelManager& level = StartLevel(2);
    // The rewarded advert has to be ready before the loss, because the story expects the pilot to
    // continue by watching it.
    ASSERT_TRUE(RunUntil([] { return quillo::ads::AdsManager::Instance()->IsRewardedAvailable(); }, 600));
    RunFrames(60);

    // A loss: the pilot takes the continue and watches the advert to the end.
    ASSERT_EQ(level.CurrentState(), LevelManager::State::Playing);
    // The death is set by hand, so the loss comes at a known moment whatever the pilot is doing.
    level.Player()->SetIsDied(true);
    // The play count rises while the advert is still open: in the story level_continued comes
    // before AdvertCloseButton and "paused false". The panel and the pause are therefore waited
    // for separately.
    ASSERT_TRUE(RunUntil([&] { return level.PlayCount() == 2; }, 60 * 10)) << "continued";
    ASSERT_TRUE(RunUntil([] { return !UIManager::Instance()->_levelFailedPanel->Showing(); }, 60));
    ASSERT_TRUE(RunUntil([] { return !engine::Application::isPaused(); }, 60 * 3)) << "the advert was closed";
    RunFrames(90);
    ASSERT_EQ(level.CurrentState(), LevelManager::State::Playing) << "the revived ball plays on";

    // A second loss of the level: restart, into a fresh run of the same level, which the pilot wins.
    const std::uint64_t lost = level.id();
    level.Player()->SetIsDied(true);
    ASSERT_TRUE(RunUntil([&] { return LevelManager::Instance()->id() != lost; }, 60 * 5)) << "restarted";
    int wins = 0;
    // A loss adds nothing, so the wait below ends only on a win. The handler refers to wins, which
    // is declared first and so outlives the subscription.
    auto sub = LevelManager::LevelOver.Subscribe([&](bool won) { wins += won ? 1 : 0; });
    ASSERT_TRUE(RunUntil([&] { return wins > 0; }, 60 * 240)) << "the restarted level is won";
    ASSERT_TRUE(RunUntil([] { return LevelManager::Instance()->Level() == 3; }, 60 * 5)) << "on to the next";

    // The trace is read while the engine is still running, so its events must already be in the
    // file. Each line is one JSON object, and a broken line throws and fails the test.
    std::ifstream in(tracePath);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);)
        events.push_back(Summary(nlohmann::json::parse(line)));
    const std::vector<std::string> story = {
        "level_started 2 New",
        "level_over lost",
        "panel LevelFailedPanel Show",
        "button ContinueButton",
        "paused true",
        "ad_event rewarded shown",
        "ad_event rewarded rewarded",
        "level_continued",
        "button AdvertCloseButton",
        "paused false",
        "panel LevelFailedPanel Hide",
        "level_over lost",
        "panel LevelFailedPanel Show",
        "button RestartButton",
        "level_started 2 New",
        "level_over won",
        "panel LevelPassPanel Show",
        "level_started 3 ContinuesLevel",
    };
    auto at = events.begin();
    // The story is matched as a subsequence: other events may lie between two steps, but each step
    // is searched for only behind the one before. Stepping past a match makes a repeated line,
    // such as "level_over lost", need a second event of its own. The assertion comes before the
    // step because the end must not be advanced.
    for (const std::string& step : story) {
        at = std::find(at, events.end(), step);
        ASSERT_NE(at, events.end()) << "missing, in this order: " << step;
        ++at;
    }
    // The second loss offered no continue, and every pause was lifted again.
    const auto second = std::find(std::find(events.begin(), events.end(), "level_continued"), events.end(),
                                  "level_over lost");
    const auto restart = std::find(second, events.end(), "button RestartButton");
    EXPECT_EQ(std::count(second, restart, "button ContinueButton"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "paused true"),
              std::count(events.begin(), events.end(), "paused false"));
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

TEST_F(PanelAutoplayTest, NowAndThenAFreshRunStartsWithTheAutopilotPickingAnUnlockedBall) {
    quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 1000);
    engine().Service<GameContent>().autoplay = true;
    // Its own seeded draw decides: some fresh levels start with a visit to the skin panel.
    std::vector<std::string> presses, selected;
    auto clicks = engine::ui::Button::Clicked.Subscribe(
        [&](engine::ui::Button& b) { presses.push_back(b.gameObject().name()); });
    auto skins = ResourceManager::PlayerSkinSelectionChanged.Subscribe(
        [&](const PlayerSkin& skin) { selected.push_back(skin.id); });
    int visits = 0, levels = 0;
    for (int number = 1; number <= 12 && visits == 0; ++number, ++levels) {
        // Both lists are emptied for each level, so the checks below see only what happened in
        // this one.
        presses.clear();
        selected.clear();
        StartLevel(number);
        // The first turn marks the start of play. Whatever was pressed before it belongs to a
        // visit to the skin panel; with no press the pilot went straight to play, and the next
        // level is tried. The loop stops at the first visit, so visits ends as 0 or 1.
        ASSERT_TRUE(RunUntil([] { return LevelManager::Instance()->Player()->Turning(); }, 60 * 5));
        if (presses.empty()) continue;
        ++visits;
        ASSERT_EQ(presses.size(), 3u);
        EXPECT_EQ(presses[0], "SkinsButton");
        EXPECT_EQ(presses[1].rfind("SkinTile ", 0), 0u);
        EXPECT_EQ(presses[2], "BackButton");
        // The prefix "SkinTile " is 9 characters long, so "SkinTile pill" leaves "pill". The rfind
        // above, started at 0, can match only at the front of the name.
        const std::string picked = presses[1].substr(9);
        EXPECT_FALSE(ResourceManager::IsSkinLocked(picked)) << picked;
        EXPECT_EQ(selected.back(), picked);
        EXPECT_EQ(ResourceManager::GetSelectedSkin(), picked);
        EXPECT_FALSE(UIManager::Instance()->SkinSelectionPanel().Showing()) << "closed before play";
    }
    EXPECT_EQ(visits, 1) << "no visit in " << levels << " fresh levels";
}

}  // namespace
