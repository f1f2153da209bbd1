// The level reporter of automated runs: the level budget and the frame budget of each level.
#include "app/trace/level_reporter.h"
#include "tests/game/game_fixture.h"

namespace {

class LevelReporterTest : public GameTest {};

TEST_F(LevelReporterTest, ALevelThatNeverEndsEndsARunWithALevelBudget) {
    struct Case {
        int levels;
        bool stalls;
    };
    // The first argument is the level budget. With 3, a level that runs past its 120 frames is an
    // error and ends the run. With 0, the same 200 frames must leave no error, no stall and no
    // quit.
    for (const Case c : {Case{3, true}, Case{0, false}}) {
        SCOPED_TRACE(c.levels);
        RestartEngine();
        log().Clear();
        auto& reporter = engine().AddService<LevelReporter>(c.levels, false, 120);
        // The ball never moves: nothing ends the level.
        Freeze(StartLevel(2));
        RunFrames(200);
        EXPECT_EQ(reporter.stalled(), c.stalls);
        EXPECT_EQ(engine().quitRequested(), c.stalls);
        EXPECT_EQ(log().Contains(engine::LogLevel::Error, "Level 2 has not ended after 120 frames"),
                  c.stalls);
        EXPECT_EQ(reporter.ended(), 0);
    }
}

TEST_F(LevelReporterTest, EndedLevelsCountAgainstTheBudgetAndRestartTheFrameBudget) {
    auto& reporter = engine().AddService<LevelReporter>(2, false, 300);
    LevelManager& level = StartLevel(1);
    Freeze(level);
    // 250 frames run before the level ends and 250 in the next one, about 500 against a frame
    // budget of 300. A frame count carried over from the first level would therefore report a
    // stall. One ended level is also still below the budget of 2, so no quit is expected.
    RunFrames(250);
    LandOnTheEndPoint(level, *level.Player());
    ASSERT_TRUE(RunUntilReloaded(level.id()));
    RunFrames(1);
    Freeze(*LevelManager::Instance());
    RunFrames(250);
    EXPECT_EQ(reporter.ended(), 1);
    EXPECT_EQ(reporter.won(), 1);
    EXPECT_FALSE(reporter.stalled()) << "each level has its own frames";
    EXPECT_FALSE(engine().quitRequested());
}

}  // namespace
