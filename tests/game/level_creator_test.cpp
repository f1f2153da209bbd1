// Level generation: stage counts, candidates by level range and weight, placement of rod and end.
#include <gmock/gmock.h>

#include <map>

#include "tests/game/game_fixture.h"

namespace {

// Builds small columns by hand and checks what LevelCreator makes of them. Make wires a root, rod,
// end, start stage and content holder to a creator, plus templates whose stages can be traced back
// by object name. Most tests then call Init or AutoGenerate and read the result from Stages(),
// where the start stage comes first. The jump boost test instead plays through StartLevel, and the
// stage count table needs no engine objects.
class LevelCreatorTest : public GameTest {
  protected:
    struct Column {
        LevelCreator* creator;
        engine::Transform* rod;
        engine::GameObject* end;
        Stage* start;
    };
    // A column with templates named by their generate data; each generated stage records its name.
    Column Make(int level, const std::vector<std::pair<std::string, StageGenerateData>>& templates) {
        engine::GameObject& root = engine::GameObject::Create("Level");
        // A root away from the origin makes the expected heights depend on it: the start stage
        // belongs at 10 - 5 = 5.
        root.transform().SetPosition(engine::Vec3(0, 10, 0));
        auto& creator = root.AddComponent<LevelCreator>();
        creator.autoGenerate = true;
        creator.Level = level;
        engine::GameObject& rod = engine::GameObject::Create("Rod", &root.transform());
        // Three different scale factors let the rod check show that only y is rewritten while x
        // and z survive.
        rod.transform().SetLocalScale(engine::Vec3(2, 1, 3));
        engine::GameObject& end = engine::GameObject::Create("End", &root.transform());
        engine::GameObject& start = engine::GameObject::Create("Start", &root.transform());
        engine::GameObject& content = engine::GameObject::Create("Content", &root.transform());
        creator.rod = engine::Ref<engine::Transform>(&rod.transform());
        creator.endPoint = engine::Ref<engine::GameObject>(&end);
        creator.startStage = engine::Ref<Stage>(&start.AddComponent<Stage>());
        creator.contentTransform = engine::Ref<engine::Transform>(&content.transform());
        for (const auto& [name, data] : templates) {
            // The init-capture copies the data into the lambda, so the template stays usable after
            // the caller's list is gone.
            creator.stagePrefabs.emplace_back(
                name, [stage = data](engine::GameObject& r) { r.AddComponent<Stage>(stage); });
        }
        return {&creator, &rod.transform(), &end, creator.startStage.get()};
    }
    // The start stage is counted too, under "Start", so callers comparing against template names
    // must drop that entry.
    static std::map<std::string, int> CountByName(LevelCreator& creator) {
        std::map<std::string, int> counts;
        for (Stage* s : creator.Stages())
            counts[s->gameObject().name()]++;
        return counts;
    }
};

// Levels 1 to 6 add four stages each, later ones fewer, and levels 100 and 1000 share the same 70.
TEST(StageCountTest, GrowsWithTheLevelAsTabulated) {
    const std::pair<int, int> table[] = {{1, 24},  {2, 28},  {3, 32},   {5, 40},   {6, 44},
                                         {7, 47},  {8, 48},  {10, 51},  {19, 60},  {20, 62},
                                         {30, 63}, {50, 65}, {100, 70}, {1000, 70}};
    for (auto [level, n] : table)
        EXPECT_EQ(LevelCreator::StageCount(level), n) << "level " << level;
}

TEST_F(LevelCreatorTest, LevelOneStacksTheColumnRodAndEndPoint) {
    Column c = Make(1, {{"Any", {{-1, -1}, 1.f}}});
    c.creator->Init();
    const auto stages = c.creator->Stages();
    // 24 generated stages for level 1 plus the start stage.
    ASSERT_EQ(stages.size(), 25u);
    EXPECT_EQ(stages.front(), c.start);
    EXPECT_NEAR(c.start->transform().position().y, 10.f - 5.f, 1e-4);
    for (std::size_t i = 1; i < stages.size(); ++i) {
        // Stages hang 3 units apart below the start: i = 1 sits at 2, i = 24 at -67.
        EXPECT_NEAR(stages[i]->transform().position().y, 5.f - 3.f * static_cast<float>(i), 1e-3);
        const float angle = stages[i]->transform().eulerAngles().y;
        EXPECT_NEAR(angle, std::round(angle), 1e-2) << "whole degrees";
    }
    // One more spacing below the last stage: 5 - 75 = -70.
    EXPECT_NEAR(c.end->transform().position().y, 5.f - 25.f * 3.f, 1e-3);
    // The length is 5 + 75 = 80, exactly the drop from the root at 10 to the end at -70.
    EXPECT_EQ(c.rod->localScale(), engine::Vec3(2, 0.f + 5.f + 3.f * 25.f, 3));
    // A second Init changes nothing.
    const auto before = c.creator->Stages();
    c.creator->Init();
    EXPECT_EQ(c.creator->Stages(), before);
}

TEST_F(LevelCreatorTest, OnlyTemplatesAdmittingTheLevelWithWeightAreChosen) {
    struct Case {
        int level;
        std::vector<std::string> allowed;
    };
    // A bound of -1 leaves that side open; the others are inclusive, so level 4 still gets
    // "UpToFour" and level 5 already gets "FromFive".
    const std::vector<std::pair<std::string, StageGenerateData>> templates = {
        {"Always", {{-1, -1}, 1.f}},  {"FromFive", {{5, -1}, 1.f}}, {"UpToFour", {{-1, 4}, 1.f}},
        {"OnlyThree", {{3, 3}, 1.f}}, {"Never", {{-1, -1}, 0.f}},
    };
    const Case cases[] = {
        {1, {"Always", "UpToFour"}},  {3, {"Always", "UpToFour", "OnlyThree"}},
        {4, {"Always", "UpToFour"}},  {5, {"Always", "FromFive"}},
        {40, {"Always", "FromFive"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        RestartEngine();
        Column c = Make(k.level, templates);
        c.creator->Init();
        auto counts = CountByName(*c.creator);
        counts.erase("Start");
        std::vector<std::string> seen;
        for (auto& [name, n] : counts)
            seen.push_back(name);
        // Fails both when a barred template appears and when an allowed one is never drawn, in
        // whatever order the names come.
        EXPECT_THAT(seen, testing::UnorderedElementsAreArray(k.allowed));
    }
}

TEST_F(LevelCreatorTest, WeightsAreRelative) {
    Column c = Make(100, {{"Light", {{-1, -1}, 1.f}}, {"Heavy", {{-1, -1}, 9.f}}});
    c.creator->Init();
    auto counts = CountByName(*c.creator);
    // Weights 1 and 9 over 70 stages average 7 and 63; the loose bound still passes with 17 light
    // and 53 heavy.
    EXPECT_GT(counts["Heavy"], counts["Light"] * 3);
    EXPECT_EQ(counts["Heavy"] + counts["Light"], 70);
}

TEST_F(LevelCreatorTest, NoCandidateLeavesOnlyTheStartStageWithAWarning) {
    Column c = Make(2, {{"Late", {{10, -1}, 1.f}}});
    c.creator->Init();
    EXPECT_EQ(c.creator->Stages().size(), 1u);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "No stage template admits level 2"));
}

TEST_F(LevelCreatorTest, GeneratingAgainReplacesTheWholeColumnVariantHoldersIncluded) {
    Column c = Make(3, {});
    // A template with two variants: a holder keeping one of two stages.
    c.creator->stagePrefabs.emplace_back("Pair", [](engine::GameObject& root) {
        for (const char* name : {"A", "B"})
            engine::GameObject::Create(name, &root.transform()).AddComponent<Stage>();
        root.AddComponent<StageCreator>();
    });
    engine::Transform& content = *c.creator->contentTransform;
    // Leftovers from an earlier run would show as 64 holders instead of 32, and counting both
    // variants as 65 stages instead of 33.
    for (int run = 0; run < 3; ++run) {
        c.creator->AutoGenerate();
        EXPECT_EQ(content.childCount(), LevelCreator::StageCount(3)) << "one holder per stage, run " << run;
        EXPECT_EQ(c.creator->Stages().size(), static_cast<std::size_t>(LevelCreator::StageCount(3) + 1));
        EXPECT_EQ(c.creator->Stages().front(), c.start);
    }
}

TEST_F(LevelCreatorTest, JumpBoostsAreKeptWithProbabilityOneHalf) {
    int kept = 0, total = 0;
    for (int run = 0; run < 8; ++run) {
        RestartEngine();
        // Seeded after the restart and before StartLevel, so the seed governs the column being
        // generated and every run repeats exactly.
        engine::Random::InitState(1000 + run);  // a different column each run
        LevelManager& level = StartLevel(30);
        // Passing true includes inactive objects; without it the dropped boosts would be missed
        // and the share would come out as 1.
        for (JumpBoost* b : level.Creator()->gameObject().GetComponentsInChildren<JumpBoost>(true)) {
            ++total;
            kept += b->gameObject().activeSelf() ? 1 : 0;
        }
    }
    // Guards the division below and demands a sample large enough for the 0.3 to 0.7 band to mean
    // something.
    ASSERT_GT(total, 20);
    EXPECT_NEAR(static_cast<double>(kept) / total, 0.5, 0.2);
}

}  // namespace
