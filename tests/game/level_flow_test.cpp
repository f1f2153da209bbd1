// Level flow: scoring and combos, boosts, breaking, winning, losing and continuing.
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <climits>
#include <stdexcept>

#include "engine/physics/collider.h"
#include "engine/store/key_value_store.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/ui_manager.h"
#include "tests/game/game_fixture.h"

namespace {

// Plays real levels headlessly through the game fixture and checks what the level flow announces,
// stores and carries over. This recorder subscribes to the static LevelManager events and writes
// them down as text in the order they arrive, so one list comparison covers both values and order.
// A test starts a level, freezes the ball, calls Take() to drop what the start raised, then passes
// stages, lands or dies and takes the rest. The handlers capture this, so the recorder must stay
// where it was built; subs is declared after events and is therefore destroyed first.
struct Recorder {
    std::vector<std::string> events;
    engine::SubscriptionSet subs;
    Recorder() {
        subs += LevelManager::GotScore.Subscribe([this](int points, const ScoringDetails& d) {
            events.push_back("score " + std::to_string(points) + " combo " + std::to_string(d.Combo));
        });
        subs += LevelManager::ScoreChanged.Subscribe(
            [this](int s) { events.push_back("total " + std::to_string(s)); });
        subs +=
            LevelManager::LevelOver.Subscribe([this](bool won) { events.push_back(won ? "won" : "lost"); });
        subs += LevelManager::LevelContinued.Subscribe([this] { events.push_back("continued"); });
        subs += LevelManager::LevelStarted.Subscribe([this] { events.push_back("started"); });
    }
    // Moves the log out and leaves an empty one behind, so a second call returns just what was
    // raised since the first.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

// Adds a view of the saved file to the game fixture. Reading the file directly tells a value that
// has reached the disk from one that the running store merely holds in memory.
class LevelFlowTest : public GameTest {
  protected:
    std::filesystem::path StoreFile() const { return dataDir() / "prefs.sqlite3"; }

    /// The integer under `key` as the file on disk holds it, read past the running store through a
    /// connection of its own; -1 when absent.
    std::int64_t OnDisk(const char* key) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(StoreFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &select, nullptr);
        // SQLITE_STATIC makes SQLite keep the caller's pointer instead of a copy. That holds here
        // because the statement is finalized before this method returns, while key is still valid.
        sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
        // The column belongs to the current row, so it is read before the statement is finalized;
        // the statement in turn has to go before sqlite3_close, which refuses to close a
        // connection with open statements.
        const std::int64_t value = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int64(select, 0) : -1;
        sqlite3_finalize(select);
        sqlite3_close(db);
        return value;
    }
    /// "CurrentLevel" on disk.
    std::int64_t LevelOnDisk() const { return OnDisk("CurrentLevel"); }

    /// Wins the level: the frozen ball lands on the end point.
    void Win(LevelManager& level) { LandOnTheEndPoint(level, Freeze(level)); }

    /// Runs until the next load of the game scene has its level flow playing.
    LevelManager& NextLevel(LevelManager& level) {
        // The id is copied out first because the reload replaces the level flow. After the wait
        // the passed reference must not be used; callers go on with the returned one.
        const std::uint64_t oldId = level.id();
        EXPECT_TRUE(RunUntilReloaded(oldId));
        RunFrames(1);
        return *LevelManager::Instance();
    }
};

TEST_F(LevelFlowTest, StagesPassedInARowScoreLevelTimesComboAndTheThirdBoosts) {
    Recorder rec;
    LevelManager& level = StartLevel(3);
    Player& ball = Freeze(level);
    rec.Take();
    for (int i = 0; i < 3; ++i)
        PassCurrentStage(level);
    // Points are level times combo: 3 x 1, 3 x 2 and 3 x 3 give 3, 6 and 9, so the totals run 3,
    // 9, 18. The list also pins the order, with the new total raised ahead of the points that led
    // to it.
    EXPECT_THAT(rec.Take(), testing::ElementsAre("total 3", "score 3 combo 1", "total 9", "score 6 combo 2",
                                                 "total 18", "score 9 combo 3"));
    EXPECT_TRUE(ball.Boosted());
    EXPECT_EQ(level.Score(), 18);
}

TEST_F(LevelFlowTest, EveryBounceResetsTheComboAndABoostedBounceBreaksTheStage) {
    struct Case {
        const char* name;
        int passedBefore;
        bool boosted;
        std::vector<std::string> expected;
    };
    // At level 2 three passes give 2 + 4 + 6 = 12. The boosted bounce then breaks a stage for 2 x
    // 3 = 6, which makes 18: a break uses the combo as it stands and does not raise it first. With
    // no passes the combo is 0, and counting it as 1 gives 2 points instead of none.
    const std::vector<Case> cases = {
        {"plain bounce", 2, false, {}},
        // A boost from a jump boost on a fresh combo: the break counts the combo as 1.
        {"boosted on fresh combo", 0, true, {"total 2", "score 2 combo 1"}},
        {"boosted after a run", 3, true, {"total 18", "score 6 combo 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        Recorder rec;
        LevelManager& level = StartLevel(2);
        Player& ball = Freeze(level);
        for (int i = 0; i < c.passedBefore; ++i)
            PassCurrentStage(level);
        // After three passes in a row the ball is boosted already, so this matters for the fresh
        // combo, where nothing else would boost it.
        if (c.boosted) ball.SetBoosted(true);
        // Kept from before the bounce, because a break makes CurrentStage() return another stage
        // and the old one still has to be asked whether it broke.
        Stage* current = level.CurrentStage();
        rec.Take();
        BounceOnAPlatform(ball);
        EXPECT_EQ(rec.Take(), c.expected);
        EXPECT_EQ(level.ComboCount(), 0);
        EXPECT_FALSE(ball.Boosted());
        EXPECT_EQ(current->IsBroke(), c.boosted);
        EXPECT_EQ(level.CurrentStage() != current, c.boosted) << "a broken stage leaves the list";
    }
}

// The start score is applied while the level starts, so the recorder has to subscribe before
// StartLevel to hear the change from 0 to 40. A start at 0 changes nothing.
TEST_F(LevelFlowTest, StartScoreRaisesScoreChangedOnlyWhenItDiffers) {
    for (int start : {0, 40}) {
        SCOPED_TRACE(start);
        RestartEngine();
        Recorder rec;
        LevelManager& level = StartLevel(1, LevelStartData{start, GameType::ContinuesLevel});
        const auto events = rec.Take();
        const bool changed = std::find(events.begin(), events.end(), "total 40") != events.end();
        EXPECT_EQ(changed, start != 0);
        EXPECT_EQ(level.Score(), start);
        EXPECT_EQ(level.GameType(), GameType::ContinuesLevel);
    }
}

TEST_F(LevelFlowTest, ProgressRunsFromZeroToOneAndWinningTakesTheLastStageFirst) {
    Recorder rec;
    LevelManager& level = StartLevel(1);
    Player& ball = Freeze(level);
    EXPECT_FLOAT_EQ(level.Progress(), 0.f);
    EXPECT_EQ(level.TotalStageCount(), LevelCreator::StageCount(1) + 1);
    // Stops when the current stage has no successor, which leaves exactly one stage for the
    // landing to take. Passing that one here as well would leave the landing without points to
    // announce.
    while (level.NextStage())
        PassCurrentStage(level);
    rec.Take();
    LandOnTheEndPoint(level, ball);
    const auto events = rec.Take();
    // The landing raises a total, the points for the last stage and then the win, in that order.
    // This is an assertion because the indexed reads below would run past a shorter list.
    ASSERT_EQ(events.size(), 3u);
    // Searching backwards from position 0 can match at the very start alone, so this is a
    // starts-with test that leaves the points and the combo open.
    EXPECT_EQ(events[1].rfind("score", 0), 0u);
    EXPECT_EQ(events[2], "won");
    EXPECT_FLOAT_EQ(level.Progress(), 1.f);
    EXPECT_EQ(level.CurrentState(), LevelManager::State::Over);
    EXPECT_EQ(GameManager::CurrentLevel(), 2);
}

TEST_F(LevelFlowTest, AWinReloadsTheNextLevelWithTheScoreCarriedOver) {
    LevelManager& level = StartLevel(4);
    const std::uint64_t first = level.id();
    Player& ball = Freeze(level);
    PassCurrentStage(level);
    const int score = level.Score();
    LandOnTheEndPoint(level, ball);
    // Read straight after the landing, while this level flow still exists. It is more than the
    // score before, since the landing itself brings points, and it is this later figure that the
    // next level must start with.
    const int carried = level.Score();
    EXPECT_GT(carried, score);
    // 1.5 s later the scene is loaded again: a new level flow at level 5 with the score.
    ASSERT_TRUE(RunUntilReloaded(first));
    RunFrames(1);
    EXPECT_EQ(LevelManager::Instance()->Level(), 5);
    EXPECT_EQ(LevelManager::Instance()->Score(), carried);
    EXPECT_EQ(LevelManager::Instance()->GameType(), GameType::ContinuesLevel);
}

// Levels count from 1, so a stored zero and a stored negative number are both raised to 1 before
// the level is built.
TEST_F(LevelFlowTest, AStoredLevelBelowOneStartsLevelOne) {
    for (int stored : {0, -7}) {
        RestartEngine();
        EXPECT_EQ(StartLevel(stored).Level(), 1);
    }
}

TEST_F(LevelFlowTest, TheWonLevelIsSavedBeforeAnyoneHearsOfTheWinAndNoListenerCanPreventIt) {
    struct Case {
        const char* name;
        bool listenerThrows;
    };
    for (const Case c :
         {Case{"a listener that reads the file", false}, Case{"a listener that fails", true}}) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        LevelManager& level = StartLevel(6);
        Freeze(level);
        // Starts at a value the win cannot produce, so a listener that is not called at all fails
        // the test just as a late save does.
        std::int64_t onDiskWhenAnnounced = 0;
        // The first listener is the one a killed process would have shown the win to.
        auto first = LevelManager::LevelOver.Subscribe([&](bool won) {
            // Winning level 6 must already have put 7 in the file at this moment. Asking the store
            // instead would also pass for a value still waiting in memory.
            onDiskWhenAnnounced = LevelOnDisk();
            if (c.listenerThrows && won) throw std::runtime_error("a panel refuses a second show");
        });
        Win(level);
        // The exception does not come out of Win: it ends up in the log as an error, and the
        // stored level and the reload below are checked the same way for both cases.
        if (c.listenerThrows) {
            EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "a panel refuses a second show"))
                << "the engine reports the listener's failure";
        }
        EXPECT_EQ(onDiskWhenAnnounced, 7);
        EXPECT_EQ(GameManager::CurrentLevel(), 7);
        EXPECT_EQ(NextLevel(level).Level(), 7) << "the next level follows whatever a listener did";
    }
}

TEST_F(LevelFlowTest, WhatALevelsEndStoresIsOnDiskBeforeTheEndIsAnnounced) {
    struct Case {
        const char* name;
        bool win;
        int bestBefore;
        bool record;  ///< The failed panel tells a new record.
    };
    const Case cases[] = {
        {"a win", true, 0, false},
        {"a loss that beats the best score", false, 10, true},
        {"a loss below the best score", false, 1'000'000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        // Both values are set after the restart and before the level starts. LevelsEnded goes from
        // 4 to 5 for a win and a loss alike, while BestScore decides whether the loss is a record.
        PrefManager::SetInt("BestScore", c.bestBefore);
        PrefManager::SetInt("LevelsEnded", 4);
        // Subscribed before the scene, as the level lines' writer is: the first to hear of the end,
        // and what a process killed right after it would have shown.
        std::int64_t best = 0, level = 0, ended = 0;
        // No real score is negative, so the assertion on score further down also proves that the
        // listener ran.
        int score = -1;
        auto first = LevelManager::LevelOver.Subscribe([&](bool) {
            best = OnDisk("BestScore");
            level = OnDisk("CurrentLevel");
            ended = OnDisk("LevelsEnded");
            score = LevelManager::Instance()->Score();
        });
        LevelManager& flow = StartLevel(5);
        Player& ball = Freeze(flow);
        PassCurrentStage(flow);
        PassCurrentStage(flow);
        if (c.win) {
            Win(flow);
        } else {
            // The frozen ball is made active first and then marked as died. The tests kill it in
            // this order wherever they need a loss without steering it into an enemy.
            ball.SetActiveFlag(true);
            ball.SetIsDied(true);
        }
        // Two passes at level 5 give 5 + 10 = 15 points. The record case depends on this being
        // above its stored best of 10, so a change in scoring stops the test here instead of in a
        // misleading check below.
        ASSERT_GT(score, 10);
        EXPECT_EQ(ended, 5) << "the ended level is counted";
        if (c.win) {
            EXPECT_EQ(level, 6);
            // A win opens no failed panel and its best score is not checked, so the rest of the
            // loop is for losses.
            continue;
        }
        EXPECT_EQ(best, std::max(score, c.bestBefore));
        RunFrames(2);
        const LevelFailedPanel& panel = *UIManager::Instance()->_levelFailedPanel;
        EXPECT_TRUE(panel.Showing());
        // By now the best score is saved. With 15 points over a best of 10, a comparison against
        // the saved value would be 15 against 15 and show no record, so the panel must judge by
        // the 10 from before.
        EXPECT_EQ(panel._newRecordGroup->activeSelf(), c.record) << "told against the best before the loss";
        EXPECT_EQ(GameManager::BestScore(), std::max(score, c.bestBefore));
    }
}

TEST_F(LevelFlowTest, LevelsAndScoresStayWithinTheirBoundsAtTheTop) {
    // The top level with a score just below the top of an int.
    LevelManager& level =
        StartLevel(LevelManager::MAX_LEVEL, LevelStartData{INT_MAX - 10, GameType::ContinuesLevel});
    EXPECT_EQ(level.Level(), LevelManager::MAX_LEVEL);
    Freeze(level);
    // Points are collected apart from the score because they are not cut at the limit: the three
    // passes still announce one, two and three times the top level, although the score had room
    // for just 10 more.
    std::vector<int> points;
    auto sub = LevelManager::GotScore.Subscribe([&](int p, const ScoringDetails&) { points.push_back(p); });
    for (int i = 0; i < 3; ++i)
        PassCurrentStage(level);
    EXPECT_THAT(points, testing::ElementsAre(LevelManager::MAX_LEVEL, 2 * LevelManager::MAX_LEVEL,
                                             3 * LevelManager::MAX_LEVEL));
    EXPECT_EQ(level.Score(), INT_MAX) << "the score stays at the top";
    Win(level);
    // The stored number does go one past the top; it is brought back into range when the next
    // level is loaded, which is why the check below sees MAX_LEVEL again.
    EXPECT_EQ(GameManager::CurrentLevel(), LevelManager::MAX_LEVEL + 1);
    LevelManager& next = NextLevel(level);
    EXPECT_EQ(next.Level(), LevelManager::MAX_LEVEL) << "there is no level beyond the last";
    EXPECT_EQ(next.Score(), INT_MAX);

    // Stored levels beyond the last one play the last one, also one only a 64-bit value holds.
    for (const std::int64_t stored : {std::int64_t{INT_MAX}, std::int64_t{LevelManager::MAX_LEVEL} + 1,
                                      std::int64_t{4294967298}, std::int64_t{INT_MIN}}) {
        // 4294967298 is 2^32 + 2, so cutting it to 32 bits would leave a plausible level 2. The
        // range check therefore has to happen on the full 64-bit value. INT_MIN covers the other
        // end, which gives level 1.
        SCOPED_TRACE(stored);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &db), SQLITE_OK);
        const std::string upsert =
            "INSERT OR REPLACE INTO kv VALUES ('CurrentLevel', 0, " + std::to_string(stored) + ")";
        // Outside an explicit transaction SQLite commits the statement by itself, so the value is
        // in the file before the connection closes and the engine starts again.
        ASSERT_EQ(sqlite3_exec(db, upsert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        RestartEngine();
        // The scene is loaded by name because StartLevel is given a level, and here the value in
        // the file has to decide. The wait below gives up after 120 frames.
        engine().scenes().LoadScene("Start");
        ASSERT_TRUE(RunUntil([] { return LevelManager::Instance() != nullptr; }, 120));
        EXPECT_EQ(LevelManager::Instance()->Level(), stored > 0 ? LevelManager::MAX_LEVEL : 1);
    }
}

TEST_F(LevelFlowTest, AWinWhoseSaveCannotReachTheDiskStillLeadsToTheNextLevel) {
    LevelManager& level = StartLevel(3);
    Freeze(level);
    // Another copy of the game holds the write lock for as long as this level lasts.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once instead of at the first write. Other connections can
    // still read, so LevelOnDisk() keeps working while the game's own saves fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    log().Clear();
    Win(level);
    // The next level can come from the value held in memory alone, since the file still says 3 at
    // this point.
    LevelManager& next = NextLevel(level);
    EXPECT_EQ(next.Level(), 4) << "the won level is not replayed";
    EXPECT_EQ(LevelOnDisk(), 3);
    // Counted from the Clear() before the win, so this covers the win and the start of the next
    // level together: the player's log gets one error for the whole time.
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "not being saved"));
    // Closing the connection rolls back its open transaction and so gives up the write lock.
    // RetrySaving() has to come after this, and then writes the 4 that was kept in memory.
    sqlite3_close(other);
    EXPECT_TRUE(engine::Store().RetrySaving());
    EXPECT_EQ(LevelOnDisk(), 4);
}

TEST_F(LevelFlowTest, ContinueRevivesTheBallAboveTheCurrentStageOnlyWhenOver) {
    Recorder rec;
    LevelManager& level = StartLevel(2);
    Player& ball = Freeze(level);
    PassCurrentStage(level);
    rec.Take();
    level.ContinueTheGame();
    EXPECT_TRUE(rec.Take().empty()) << "continue while playing does nothing";

    Stage* current = level.CurrentStage();
    ball.SetActiveFlag(true);
    ball.SetIsDied(true);
    EXPECT_THAT(rec.Take(), testing::ElementsAre("lost"));
    EXPECT_EQ(level.CurrentState(), LevelManager::State::Over);
    // One pass was made before the death, so this is a combo above zero. Were it 0, the later
    // comparison could not tell a kept combo from a reset one.
    const int combo = level.ComboCount();

    level.ContinueTheGame();
    EXPECT_THAT(rec.Take(), testing::ElementsAre("continued"));
    EXPECT_EQ(level.CurrentState(), LevelManager::State::Playing);
    EXPECT_EQ(level.PlayCount(), 2);
    EXPECT_FALSE(ball.IsDied());
    EXPECT_TRUE(ball.Active());
    EXPECT_EQ(level.ComboCount(), combo) << "only a bounce resets the combo";
    // A continue puts a new stage in front of the one the ball died on: the old current stage
    // becomes the next one, and the new one sits exactly one stage spacing above it.
    ASSERT_NE(level.CurrentStage(), current);
    EXPECT_EQ(level.NextStage(), current);
    EXPECT_NEAR(level.CurrentStage()->transform().position().y,
                current->transform().position().y + level.Creator()->Space(), 1e-4);
    // Above the inserted stage, not between it and the one the ball died on.
    EXPECT_NEAR(ball.transform().position().y,
                level.CurrentStage()->transform().position().y + LevelManager::kContinueHeightAboveStage,
                1e-4);
    EXPECT_EQ(ball.transform().parent(), nullptr);
}

TEST_F(LevelFlowTest, AContinuedBallLandsOnTheInsertedStartStageAndItIsNotTakenFromUnderIt) {
    LevelManager& level = StartLevel(2);
    Player& ball = Freeze(level);
    PassCurrentStage(level);
    ball.SetActiveFlag(true);
    ball.SetIsDied(true);
    const int score = level.Score();
    level.ContinueTheGame();
    Stage* inserted = level.CurrentStage();
    ASSERT_NE(inserted, nullptr);
    const engine::Transform* landedOn = nullptr;
    // The collider that was hit belongs to a tile, and the tile's parent is the stage. The first
    // bounce alone is kept, because the ball goes on bouncing while the frames run.
    auto sub = ball.Bounced.Subscribe([&](engine::Collider& c) {
        if (!landedOn) landedOn = c.transform().parent();
    });
    ASSERT_TRUE(RunUntil([&] { return landedOn != nullptr; }, 120)) << "the revived ball lands";
    EXPECT_EQ(landedOn, &inserted->transform()) << "on a tile of the inserted start stage";
    EXPECT_EQ(level.CurrentStage(), inserted);
    // The score was read after the death and before the continue. If the revived ball counted as
    // passing the inserted stage on its way down, it would have grown by now.
    EXPECT_EQ(level.Score(), score) << "no free points for the inserted stage";
    EXPECT_FALSE(ball.IsDied());
}

TEST_F(LevelFlowTest, AContinueAfterAWinIsRefusedBeforeAnythingChanges) {
    Recorder rec;
    LevelManager& level = StartLevel(2);
    Player& ball = Freeze(level);
    while (level.NextStage())
        PassCurrentStage(level);
    LandOnTheEndPoint(level, ball);
    ASSERT_EQ(level.CurrentState(), LevelManager::State::Over);
    // This is what makes the refusal necessary: a continue places its new stage relative to the
    // current one, and after a win there is none.
    ASSERT_EQ(level.CurrentStage(), nullptr) << "the landing took the last stage";
    rec.Take();
    // A copy of the position, so it can show that the throw came before the ball was moved. The
    // state, the play count and the empty event list cover the other things a continue changes.
    const engine::Vec3 at = ball.transform().position();
    EXPECT_THROW(level.ContinueTheGame(), engine::InvalidOperationError);
    EXPECT_EQ(level.CurrentState(), LevelManager::State::Over);
    EXPECT_EQ(level.PlayCount(), 1);
    EXPECT_TRUE(rec.Take().empty());
    EXPECT_EQ(ball.transform().position(), at);
}

TEST_F(LevelFlowTest, ALossKeepsABeatenBestScoreAndRestartPlaysTheLevelAgainFromZero) {
    LevelManager& level = StartLevel(3);
    const std::uint64_t first = level.id();
    Player& ball = Freeze(level);
    PassCurrentStage(level);
    PassCurrentStage(level);
    // Two passes at level 3 give 3 + 6 = 9 points, which has to show up as the best score with no
    // frame run after the death.
    const int score = level.Score();
    ball.SetActiveFlag(true);
    ball.SetIsDied(true);
    EXPECT_EQ(GameManager::BestScore(), score) << "stored before the loss is announced";
    // Two seconds at 60 frames a second, longer than the 1.5 s after which a win reloads the
    // scene. The same level flow must still be there, since a loss has no such timer.
    RunFrames(120);
    EXPECT_EQ(LevelManager::Instance(), &level) << "a loss waits for the player";
    UIManager::Instance()->_levelFailedPanel->OnClickRestart();
    ASSERT_TRUE(RunUntilReloaded(first));
    RunFrames(1);
    EXPECT_EQ(GameManager::BestScore(), score);
    EXPECT_EQ(LevelManager::Instance()->Level(), 3);
    EXPECT_EQ(LevelManager::Instance()->Score(), 0);
    // A restart begins a new run at the same level with no points, unlike a win, which hands its
    // score on and marks the next level as continued.
    EXPECT_EQ(LevelManager::Instance()->GameType(), GameType::New);
}

TEST_F(LevelFlowTest, ThemeColoursTheSharedMaterialsOfEveryTile) {
    LevelManager& level = StartLevel(5);
    const Theme theme = level.Theme();
    auto& content = engine().Service<GameContent>();
    EXPECT_EQ(content.platformMaterial->color(), theme.platformColor);
    EXPECT_EQ(content.enemyMaterial->color(), theme.enemyColor);
    EXPECT_EQ(content.rodMaterial->color(), theme.rodColor);
    EXPECT_EQ(level.Player()->NormalColor(), theme.ballColor);
    int shared = 0;
    // The tiles are not coloured one by one: they point at the material held by GameContent, so
    // colouring that one object recolours them together. Renderers with a material of their own
    // are left out.
    for (auto* r : engine().world().FindObjectsOfType<engine::MeshRenderer>()) {
        if (r->gameObject().layer() == 8 && !r->hasOwnMaterial()) {
            EXPECT_EQ(r->sharedMaterial(), content.platformMaterial);
            ++shared;
        }
    }
    // Guards against an empty loop, which would pass without having compared a single tile.
    EXPECT_GT(shared, 100);
}

}  // namespace
