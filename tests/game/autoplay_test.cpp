// A whole level played headless by the autopilot, checked against the scoring rules in its trace.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "app/trace/trace.h"
#include "tests/game/game_fixture.h"
#include "tests/game/trace_file.h"

namespace {

// Plays one level to its end, then judges it from the trace file alone. The events are run through
// a small model of the scoring rules that keeps its own run, boost state and score, and each
// recorded value is compared with the model's. The model depends on the order of events, since a
// bounce decides how the next score is read.
class AutoplayTest : public GameTest {};

TEST_F(AutoplayTest, TheAutopilotPlaysALevelAndTheTraceFollowsTheScoringRules) {
    const auto tracePath = dataDir() / "trace.jsonl";
    engine().AddService<Trace>(tracePath);
    engine().Service<GameContent>().autoplay = true;
    int overs = 0;
    bool won = false;
    auto sub = LevelManager::LevelOver.Subscribe([&](bool w) {
        ++overs;
        won = w;
    });
    LevelManager& level = StartLevel(2);
    // 60 * 240 is 14400 frames, four minutes at 60 frames a second.
    ASSERT_TRUE(RunUntil([&] { return overs > 0; }, 60 * 240)) << "the level ends within four minutes";
    const int levelNumber = level.Level();

    const std::vector<nlohmann::json> events = ReadTrace(tracePath);
    ASSERT_FALSE(events.empty());

    // Replays the rules: a take adds one to the run since the last bounce and scores level x run;
    // a boosted bounce breaks a stage scoring level x max(run, 1), then the run starts again.
    int score = 0, run = 0, stages = 0, scored = 0;
    bool boosted = false, pendingBreak = false;
    std::uint64_t lastFrame = 0;
    for (const auto& e : events) {
        // Equal frame numbers are allowed, because several events can fall in one frame.
        ASSERT_GE(e["frame"].get<std::uint64_t>(), lastFrame);
        lastFrame = e["frame"].get<std::uint64_t>();
        const std::string kind = e["event"];
        if (kind == "level_started") {
            EXPECT_EQ(e["level"], levelNumber);
            EXPECT_EQ(e["game_type"], "New");
            stages = e["stages"];
        } else if (kind == "bounced") {
            EXPECT_EQ(e["boosted"].get<bool>(), boosted);
            // The score of a broken stage comes as a later event, so the run is kept until then; a
            // plain bounce clears it at once.
            pendingBreak = boosted;
            if (!boosted) run = 0;
        } else if (kind == "boosted_changed") {
            boosted = e["value"];
        } else if (kind == "got_score") {
            ++scored;
            int expectedCombo;
            // At level 2, three takes score 2, 4 and 6. A boosted bounce then scores 2 x 3 = 6,
            // for a total of 18, and with no takes before it 2 x 1 = 2.
            if (pendingBreak) {
                expectedCombo = std::max(run, 1);
                pendingBreak = false;
                run = 0;
            } else {
                expectedCombo = ++run;
            }
            EXPECT_EQ(e["combo"].get<int>(), expectedCombo);
            EXPECT_EQ(e["points"].get<int>(), levelNumber * expectedCombo);
            score += e["points"].get<int>();
            EXPECT_EQ(e["score"].get<int>(), score);
        } else if (kind == "level_over") {
            EXPECT_EQ(e["score"].get<int>(), score);
            EXPECT_EQ(e["won"].get<bool>(), won);
            if (won) {
                EXPECT_DOUBLE_EQ(e["progress"].get<double>(), 1.0);
            }
        }
    }
    EXPECT_GT(stages, 0);
    EXPECT_GT(scored, 0);
    if (won) {
        // Holds because takes and breaks both raise the count, one for each got_score event.
        EXPECT_EQ(scored, stages) << "every stage is taken or broken once";
    }
    EXPECT_TRUE(won) << "the autopilot should win an early level";
}

}  // namespace
