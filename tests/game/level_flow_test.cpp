// Level flow: scoring and combos, boosts, breaking, winning, losing and continuing.
#include <gmock/gmock.h>

#include "engine/physics/collider.h"
#include "tests/game/game_fixture.h"

namespace {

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
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

class LevelFlowTest : public GameTest {};

TEST_F(LevelFlowTest, StagesPassedInARowScoreLevelTimesComboAndTheThirdBoosts) {
    Recorder rec;
    LevelManager& level = StartLevel(3);
    Player& ball = Freeze(level);
    rec.Take();
    for (int i = 0; i < 3; ++i)
        PassCurrentStage(level);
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
        if (c.boosted) ball.SetBoosted(true);
        Stage* current = level.CurrentStage();
        rec.Take();
        ball.Bounced.Raise(TileCollider(*current));
        EXPECT_EQ(rec.Take(), c.expected);
        EXPECT_EQ(level.ComboCount(), 0);
        EXPECT_FALSE(ball.Boosted());
        EXPECT_EQ(current->IsBroke(), c.boosted);
        EXPECT_EQ(level.CurrentStage() != current, c.boosted) << "a broken stage leaves the list";
    }
}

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
    while (level.NextStage())
        PassCurrentStage(level);
    rec.Take();
    engine::GameObject* end = level.Creator()->EndPoint();
    ball.CollisionEntered.Raise(*end->GetComponent<engine::Collider>(), true);
    const auto events = rec.Take();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].rfind("score", 0), 0u);
    EXPECT_EQ(events[2], "won");
    EXPECT_FLOAT_EQ(level.Progress(), 1.f);
    EXPECT_EQ(level.CurrentState(), LevelManager::State::Over);
    EXPECT_EQ(GameManager::CurrentLevel(), 2);
}

TEST_F(LevelFlowTest, AWinReloadsTheNextLevelWithTheScoreCarriedOver) {
    LevelManager& level = StartLevel(4);
    Player& ball = Freeze(level);
    PassCurrentStage(level);
    const int score = level.Score();
    ball.CollisionEntered.Raise(*level.Creator()->EndPoint()->GetComponent<engine::Collider>(), true);
    const int carried = level.Score();
    EXPECT_GT(carried, score);
    // 1.5 s later the scene is loaded again: a new level flow at level 5 with the score.
    // The old level flow is gone and a new one runs (it may reuse the old one's memory).
    const engine::Ref<LevelManager> old(&level);
    ASSERT_TRUE(RunUntil([&] { return !old && LevelManager::Instance(); }, 200));
    RunFrames(1);
    EXPECT_EQ(LevelManager::Instance()->Level(), 5);
    EXPECT_EQ(LevelManager::Instance()->Score(), carried);
    EXPECT_EQ(LevelManager::Instance()->GameType(), GameType::ContinuesLevel);
}

TEST_F(LevelFlowTest, AStoredLevelBelowOneStartsLevelOne) {
    for (int stored : {0, -7}) {
        RestartEngine();
        EXPECT_EQ(StartLevel(stored).Level(), 1);
    }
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
    const int combo = level.ComboCount();

    level.ContinueTheGame();
    EXPECT_THAT(rec.Take(), testing::ElementsAre("continued"));
    EXPECT_EQ(level.CurrentState(), LevelManager::State::Playing);
    EXPECT_EQ(level.PlayCount(), 2);
    EXPECT_FALSE(ball.IsDied());
    EXPECT_TRUE(ball.Active());
    EXPECT_EQ(level.ComboCount(), combo) << "only a bounce resets the combo";
    ASSERT_NE(level.CurrentStage(), current);
    EXPECT_EQ(level.NextStage(), current);
    EXPECT_NEAR(level.CurrentStage()->transform().position().y,
                current->transform().position().y + level.Creator()->Space(), 1e-4);
    EXPECT_NEAR(ball.transform().position().y, current->transform().position().y + 2.f, 1e-4);
    EXPECT_EQ(ball.transform().parent(), nullptr);
}

TEST_F(LevelFlowTest, ALossRestartsTheLevelAndKeepsABeatenBestScore) {
    LevelManager& level = StartLevel(3);
    Player& ball = Freeze(level);
    PassCurrentStage(level);
    PassCurrentStage(level);
    const int score = level.Score();
    ball.SetActiveFlag(true);
    ball.SetIsDied(true);
    // The old level flow is gone and a new one runs (it may reuse the old one's memory).
    const engine::Ref<LevelManager> old(&level);
    ASSERT_TRUE(RunUntil([&] { return !old && LevelManager::Instance(); }, 200));
    RunFrames(1);
    EXPECT_EQ(GameManager::BestScore(), score);
    EXPECT_EQ(LevelManager::Instance()->Level(), 3);
    EXPECT_EQ(LevelManager::Instance()->Score(), 0);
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
    for (auto* r : engine().world().FindObjectsOfType<engine::MeshRenderer>()) {
        if (r->gameObject().layer() == 8 && !r->hasOwnMaterial()) {
            EXPECT_EQ(r->sharedMaterial(), content.platformMaterial);
            ++shared;
        }
    }
    EXPECT_GT(shared, 100);
}

}  // namespace
