// The trace file: the interface's events (panel states, scene requests behind the fade, toasts)
// written as valid JSON and the same on every run with the same seed; a write that does not reach
// the disk is an error that ends the run.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "app/trace/trace.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_tap.h"
#include "game/shell/toast_message.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/ui_manager.h"
#include "tests/game/game_fixture.h"
#include "tests/game/trace_file.h"
#include "tests/support/on_android.h"

namespace {

// Binary mode keeps line endings as they are on disk, so comparing two results compares bytes. A
// file that cannot be opened gives an empty string, not an error, so a caller has to rule out
// empty results itself.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/// The events other than the ball's and the score's, as "frame event detail".
std::vector<std::string> InterfaceEvents(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        const std::string kind = e["event"];
        std::string detail;
        if (kind == "panel") {
            detail = e["name"].get<std::string>() + " " + e["state"].get<std::string>();
        } else if (kind == "scene_load_requested") {
            detail = e["scene"].get<std::string>() + (e["fade"].get<bool>() ? " fade" : " at once");
        } else if (kind == "scene_loaded") {
            detail = e["scene"].get<std::string>();
        } else {
            // Only the three kinds above get through, so button and toast events are dropped as
            // well. A new kind of event needs its own branch before a test can see it here.
            continue;
        }
        // A line reads like "120 panel FadeEffectPanel Show". Callers cut at the first space to
        // part the frame from the rest, so the frame has to stay first.
        out.push_back(std::to_string(e["frame"].get<int>()) + " " + kind + " " + detail);
    }
    return out;
}

class TraceTest : public GameTest {};

TEST(TraceJson, StringsAreEscapedAsJson) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"two\nlines\ttab", R"("two\nlines\ttab")"},
        {std::string("bell\x07", 5), R"("bell\u0007")"},
        {"Ünïcode ✓", "\"Ünïcode ✓\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trace::JsonString(c.in), c.out);
        // Parsing the result back shows that it is valid JSON and that nothing was lost, whatever
        // spelling the line above expects.
        EXPECT_EQ(nlohmann::json::parse(Trace::JsonString(c.in)).get<std::string>(), c.in);
    }
}

TEST_F(TraceTest, TheFirstLoadAndAWinsReloadShowTheFadeAroundTheSceneRequest) {
    const auto path = dataDir() / "trace.jsonl";
    // Added before the level starts, so that the events of the first load reach the file too.
    engine().AddService<Trace>(path);
    ResetStartData();
    LevelManager& first = StartLevel(1);
    ASSERT_TRUE(RunUntilFadeHidden());
    LandOnTheEndPoint(first, Freeze(first));
    ASSERT_TRUE(RunUntilReloaded(first.id()));
    ASSERT_TRUE(RunUntilFadeHidden());
    const std::vector<nlohmann::json> trace = ReadTrace(path);
    // The frame of the first level_over event is the zero point for all the timing below.
    const auto over =
        std::find_if(trace.begin(), trace.end(), [](const auto& e) { return e["event"] == "level_over"; });
    ASSERT_NE(over, trace.end());
    const std::uint64_t won = (*over)["frame"].get<std::uint64_t>();

    // From the win on: the pass panel shows, then 1.5 s after the win the 0.25 s cover (15 frames),
    // the request, the load in the next frame, the hide on the first frame past 0.2 s after the
    // request, the 0.25 s uncover. Which frame is the first one past a delay depends on how the
    // frame times add up, hence the ranges.
    std::vector<std::pair<std::uint64_t, std::string>> fromWin, pass;
    for (const std::string& e : InterfaceEvents(trace)) {
        const std::uint64_t frame = std::stoull(e.substr(0, e.find(' ')));
        // The first load fades as well; leaving out its events makes index 0 of each list the
        // first event from the win on.
        if (frame < won) continue;
        // The rfind call with position 0 is a "starts with" test. The pass panel gets its own
        // list, so the fade's order can be checked without fixing where that panel's Show falls
        // among the fade's events.
        const std::string what = e.substr(e.find(' ') + 1);
        (what.rfind("panel LevelPassPanel", 0) == 0 ? pass : fromWin).emplace_back(frame, what);
    }
    ASSERT_EQ(pass.size(), 2u);
    EXPECT_EQ(pass[0], std::make_pair(won, std::string("panel LevelPassPanel ShowAnimation")));
    EXPECT_EQ(pass[1].second, "panel LevelPassPanel Show");
    // An ASSERT, because the loop and the lambda below index six entries.
    ASSERT_EQ(fromWin.size(), 6u);
    const std::string order[] = {"panel FadeEffectPanel ShowAnimation", "panel FadeEffectPanel Show",
                                 "scene_load_requested Main fade",      "scene_loaded Main",
                                 "panel FadeEffectPanel HideAnimation", "panel FadeEffectPanel Hide"};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(fromWin[i].second, order[i]);
    // Signed, so that events in the wrong order give a negative difference instead of wrapping
    // round to a huge one.
    const auto frame = [&](std::size_t i) { return static_cast<long>(fromWin[i].first); };
    // At 60 frames a second 1.5 s is 90 frames; 89 and 91 pass as well.
    EXPECT_NEAR(static_cast<double>(frame(0) - static_cast<long>(won)), 90, 1);
    EXPECT_EQ(frame(1) - frame(0), 15);
    EXPECT_EQ(frame(2), frame(1));
    EXPECT_EQ(frame(3), frame(2) + 1);
    // 0.2 s is 12 frames, so the first frame past it is the 12th or the 13th. The range 12.5 ± 0.5
    // lets through exactly those two.
    EXPECT_NEAR(static_cast<double>(frame(4) - frame(2)), 12.5, 0.5);
    EXPECT_EQ(frame(5) - frame(4), 15);
}

TEST_F(TraceTest, ThePopUpsStatesAreTracedUnderItsObjectsName) {
    const auto path = dataDir() / "trace.jsonl";
    engine().AddService<Trace>(path);
    StartLevel(1);
    SharedUIManager::PopUpPanel().ShowAsInfo("Hello", "there");
    // Hidden before a frame has run, so the show animation never finishes and the list expected
    // below has no Show between ShowAnimation and HideAnimation.
    SharedUIManager::PopUpPanel().Hide(false);
    RunFrames(1);
    const auto events = InterfaceEvents(ReadTrace(path));
    std::vector<std::string> popUp;
    for (const std::string& e : events) {
        if (e.find("PopUpPanel") != std::string::npos) popUp.push_back(e.substr(e.find(' ') + 1));
    }
    EXPECT_THAT(popUp, testing::ElementsAre("panel PopUpPanel ShowAnimation",
                                            "panel PopUpPanel HideAnimation", "panel PopUpPanel Hide"));
}

using AndroidTraceTest = testing_support::OnAndroid<TraceTest>;

TEST_F(AndroidTraceTest, AToastIsTracedWhenItAppearsWithItsTextEscaped) {
    const auto path = dataDir() / "trace.jsonl";
    engine().AddService<Trace>(path);
    ToastMessage::ShowToastOnUiThread("say \"hi\"\nnow");
    // Read before any frame runs: the toast is expected in the frame after the request, not at the
    // call.
    const std::uint64_t asked = engine::Time::frameCount();
    // One frame more than the toast needs, so a second event for the same toast would break the
    // count below.
    RunFrames(2);
    const auto events = ReadTrace(path);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "toast");
    // ReadTrace parses line by line, so a newline written unescaped would split the event in two
    // and make the parse throw before this comparison.
    EXPECT_EQ(events[0]["text"], "say \"hi\"\nnow");
    EXPECT_EQ(events[0]["frame"].get<std::uint64_t>(), asked + 1);
}

TEST_F(TraceTest, ButtonsSkinsBestScoresAndPausesAreTracedWithExactlyTheirFields) {
    const auto path = dataDir() / "trace.jsonl";
    engine().AddService<Trace>(path);
    LevelManager& level = StartLevel(3);
    ASSERT_TRUE(RunUntilFadeHidden());
    Player& ball = Freeze(level);
    auto& input = engine::CurrentInput().synthetic();
    ASSERT_TRUE(engine::ui::TapButton(
        input, *engine().world().Find("SkinsButton")->GetComponent<engine::ui::Button>()));
    RunFrames(1);
    UIManager::Instance()->SkinSelectionPanel().Hide(false);
    // Escape is expected to give "paused true"; Return then gives the ResumeButton event followed
    // by "paused false". Each key gets a frame of its own to be handled in.
    input.Tap(engine::Key::Escape);
    RunFrames(1);
    input.Tap(engine::Key::Return);
    RunFrames(1);
    PassCurrentStage(level);
    ball.SetActiveFlag(true);
    ball.SetIsDied(true);

    std::vector<std::string> seen;
    for (const nlohmann::json& e : ReadTrace(path)) {
        const std::string kind = e["event"];
        // Each kind checked here, with the one field it has beside frame, time and event. Kinds
        // not in the map are passed over.
        const std::map<std::string, std::string> fields = {
            {"button", "name"}, {"skin_selected", "id"}, {"best_score", "value"}, {"paused", "value"}};
        const auto field = fields.find(kind);
        if (field == fields.end()) continue;
        std::vector<std::string> keys;
        for (const auto& [key, value] : e.items())
            keys.push_back(key);
        // Fails on a missing field as well as on an extra one. The order of the fields in the file
        // is not checked, as the parsed object sorts its keys.
        EXPECT_THAT(keys, testing::UnorderedElementsAre("frame", "time", "event", field->second)) << kind;
        // dump() keeps the JSON form, so strings keep their quotes while numbers and booleans stay
        // bare. A score written as a string would therefore not match.
        seen.push_back(kind + " " + e[field->second].dump());
    }
    EXPECT_THAT(seen, testing::ElementsAre("button \"SkinsButton\"", "skin_selected \"classic\"",
                                           "paused true", "button \"ResumeButton\"", "paused false",
                                           "best_score " + std::to_string(level.Score())));
}

TEST_F(TraceTest, TheSameSeedGivesAByteIdenticalTraceThroughAWinAndItsFades) {
    std::string traces[2];
    for (int run = 0; run < 2; ++run) {
        // The second run begins with a restarted engine, so that state left in memory by the first
        // cannot make the traces differ.
        if (run > 0) RestartEngine();
        // The advert countdown is kept in the store across the restart; both runs start from none.
        ClearSavedProgress();
        const auto path = dataDir() / ("run" + std::to_string(run) + ".jsonl");
        engine().AddService<Trace>(path);
        engine().Service<GameContent>().autoplay = true;
        GameManager::SetCurrentLevel(1);
        engine().scenes().LoadScene("Start");
        // The instance is tested before it is used because there may be none while scenes change.
        // Level 2 with the fade gone means that the win, the reload and both halves of the fade
        // are in the trace. The limit is 3600 frames, a minute of game time.
        ASSERT_TRUE(RunUntil(
            [] {
                return LevelManager::Instance() && LevelManager::Instance()->Level() == 2 &&
                       !SharedUIManager::FadeEffectPanel().Showing();
            },
            60 * 60))
            << "the autopilot wins level 1";
        RunFrames(30);
        traces[run] = ReadFile(path);
    }
    // Two empty files would be equal too, so the first trace has to hold scene requests and panel
    // states before the comparison means anything.
    EXPECT_FALSE(traces[0].empty());
    EXPECT_NE(traces[0].find("\"event\":\"scene_load_requested\""), std::string::npos);
    EXPECT_NE(traces[0].find("\"event\":\"panel\""), std::string::npos);
    EXPECT_EQ(traces[0], traces[1]);
}

TEST_F(TraceTest, AFailedWriteEndsTheRunAndTheCloseSaysSo) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // On Linux /dev/full opens normally but fails writes as if the disk were full, so the error
    // comes from writing and not from opening.
    auto& trace = engine().AddService<Trace>("/dev/full");
    StartLevel(1);
    EXPECT_TRUE(trace.failed());
    EXPECT_TRUE(engine().quitRequested());
    // One error in all, however many events the level start tries to write.
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 1) << "said once";
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Cannot write the trace file '/dev/full'"));
    // The earlier failure is remembered, so closing reports it as well.
    EXPECT_FALSE(trace.Close());
}

// The counterpart of the failure test: with a writable file, Close returns true and the engine is
// not asked to quit.
TEST_F(TraceTest, AGoodTraceClosesCleanly) {
    auto& trace = engine().AddService<Trace>(dataDir() / "trace.jsonl");
    StartLevel(1);
    EXPECT_FALSE(trace.failed());
    EXPECT_TRUE(trace.Close());
    EXPECT_FALSE(engine().quitRequested());
}

}  // namespace
