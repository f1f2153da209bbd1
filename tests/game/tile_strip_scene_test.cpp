// The "tilestrip" scene: built from its tuning asset, it keeps the strip around the climbing
// target and the ball bouncing under its ceiling; an unusable asset fails the build by name.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "app/scenes/tile_strip_scene.h"
#include "engine/core/world.h"
#include "game/gameplay/tile_strip/bounce_test.h"
#include "game/gameplay/tile_strip/height_band_selector.h"
#include "game/gameplay/tile_strip/tile_creator.h"
#include "game/gameplay/tile_strip/tile_strip_stats.h"
#include "tests/game/tile_strip_fixture.h"

namespace {

// Loads the "tilestrip" scene in a headless engine with physics and checks it from outside. One
// test runs the scene for many frames and compares strip, target, ball and statistics with each
// other; another checks how a height is mapped to a template index. The derived fixture points the
// engine at a temporary assets folder, where a test writes a spoiled copy of the tuning, restarts
// the engine and loads the scene to see the build refused.
class TileStripSceneTest : public testing_support::TileStripTest {
  protected:
    void InstallServices(engine::Engine& e) override {
        TileStripTest::InstallServices(e);
        RegisterTileStripScene(e);
    }
    template <class T>
    T& Find() {
        T* found = engine().world().FindObjectOfType<T>();
        EXPECT_NE(found, nullptr);
        return *found;
    }
};

TEST_F(TileStripSceneTest, TheStripFollowsTheClimbingTargetAndTheBallBouncesUnderItsCeiling) {
    engine().scenes().LoadScene("tilestrip");
    RunFrames(1);
    TileCreator& creator = Find<TileCreator>();
    BounceTest& ball = Find<BounceTest>();
    const TileStripStats& stats = Find<TileStripStats>();
    // The ball's local height is measured against this rig, so the climb of the rig does not count
    // as bouncing.
    const engine::Transform& rig = *ball.transform().parent();
    const float startY = ball.transform().localPosition().y;
    float highest = startY;
    // At one fixed step of 1/60 second per frame, this is 15 seconds of play.
    for (int frame = 0; frame < 900; ++frame) {
        RunFrames(1);
        const float targetY = creator.TargetTransform()->position().y;
        const auto tiles = creator.Tiles();
        ASSERT_FALSE(tiles.empty());
        EXPECT_GE(tiles.back()->Position().y + tiles.back()->Height() - targetY, creator.Coverage());
        EXPECT_GE(tiles.front()->Position().y + tiles.front()->Height(), targetY - creator.Coverage());
        EXPECT_NEAR(rig.position().y, targetY, 1e-3) << "the ball's rig rides with the target";
        highest = std::max(highest, ball.transform().localPosition().y);
        EXPECT_GE(ball.transform().localPosition().y, startY - 0.05f) << "it never sinks below its start";
    }
    EXPECT_GT(creator.TargetTransform()->position().y, 15.f);
    EXPECT_GT(stats.Dropped(), 5);
    // The two counts match the list because nothing here clears the strip or destroys tiles from
    // outside.
    EXPECT_EQ(stats.Created() - stats.Dropped(), static_cast<int>(creator.Tiles().size()));
    EXPECT_GT(stats.Bounces(), 5);
    EXPECT_GT(highest, startY + 1.f);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "Collider:Ceiling"));
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
}

TEST(HeightBandSelectorTest, TileHeightsRiseOverHalfAPeriodAndFallOverTheOther) {
    struct Case {
        float y;
        int index;
    };
    // Four templates over a period of 20: a quarter of the wave each way per template.
    for (const Case c : {Case{0.f, 0}, Case{2.4f, 0}, Case{2.6f, 1}, Case{7.6f, 3}, Case{10.f, 3},
                         Case{12.6f, 2}, Case{17.6f, 0}, Case{20.f, 0}, Case{-2.6f, 1}, Case{42.6f, 1}}) {
        SCOPED_TRACE(c.y);
        // On the way up each template covers 10 / 4 = 2.5, so 2.4 gives 0 and 2.6 gives 1. On the
        // way down the height is mirrored: 12.6 counts as 20 - 12.6 = 7.4, which gives 2. Heights
        // outside the period wrap, so -2.6 becomes 17.4, mirrors to 2.6 and gives 1.
        EXPECT_EQ(HeightBandSelector::IndexFor(c.y, 20.f, 4), c.index);
    }
    // Without templates there is no valid index, hence -1. With templates, a period of 0 or a
    // height that is not a number falls back to the first.
    EXPECT_EQ(HeightBandSelector::IndexFor(5.f, 20.f, 0), -1);
    EXPECT_EQ(HeightBandSelector::IndexFor(5.f, 0.f, 4), 0);
    EXPECT_EQ(HeightBandSelector::IndexFor(std::numeric_limits<float>::quiet_NaN(), 20.f, 4), 0);
}

/// The scene over a copy of the themes and a tuning file the test writes.
class TileStripAssetTest : public TileStripSceneTest {
  protected:
    engine::EngineConfig MakeConfig() override {
        engine::EngineConfig config = TileStripSceneTest::MakeConfig();
        const std::filesystem::path source = config.assetsDir;
        // WriteTuning needs this folder, as opening a file for writing does not create
        // directories.
        std::filesystem::create_directories(assets_.path() / "Scenes");
        std::filesystem::copy_file(source / "Themes.json", assets_.path() / "Themes.json",
                                   std::filesystem::copy_options::overwrite_existing);
        // The shipped text is read once and kept, so every case can start from it.
        if (shipped_.empty()) {
            std::ifstream in(source / "Scenes" / "TileStrip.json");
            shipped_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        config.assetsDir = assets_.path();
        return config;
    }
    void WriteTuning(const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the engine restarts.
        std::ofstream(assets_.path() / "Scenes" / "TileStrip.json") << text;
    }

    testing_support::TempDir assets_{"ringfall-assets"};
    std::string shipped_;
};

TEST_F(TileStripAssetTest, AnUnusableTuningFailsTheBuildNamingTheFileAndTheField) {
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    // Each entry spoils one field. The text to replace must match the shipped file to the letter,
    // spaces included.
    const Case cases[] = {
        {"\"theme\": \"Midnight\"", "\"theme\": \"Nope\"", "field 'theme': no theme is named 'Nope'"},
        {"\"coverage\": 4.0", "\"coverage\": -1", "field 'strip.coverage'"},
        {"\"tileHeights\": [1.4, 1.9, 2.4, 2.9]", "\"tileHeights\": []", "field 'strip.tileHeights'"},
        {"\"tileHeights\": [1.4, 1.9, 2.4, 2.9]", "\"tileHeights\": [1.4, \"tall\"]", "strip.tileHeights[1]"},
        {"\"ball\": { \"x\": 2.0", "\"ball\": { \"x\": -2.0", "field 'ball.x'"},
        {"\"startY\": -4.8", "\"startY\": -1.0", "field 'ball.startY'"},
        {"\"climbSpeed\": 1.4", "\"climbSpeed\": \"fast\"", "field 'target.climbSpeed'"},
    };
    ASSERT_FALSE(shipped_.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // A fresh copy each time, so the fault of one case does not carry over into the next.
        std::string text = shipped_;
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << "the shipped tuning changed";
        text.replace(at, std::string(c.from).size(), c.to);
        WriteTuning(text);
        RestartEngine();
        // Cleared after the restart, so just the messages from loading the scene are searched.
        log().Clear();
        engine().scenes().LoadScene("tilestrip");
        RunFrames(1);
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "TileStrip.json")) << "names the file";
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, c.message));
        // Asks the world directly, because Find would report a missing object as a failure.
        EXPECT_EQ(engine().world().FindObjectOfType<TileCreator>(), nullptr) << "no half-built scene";
    }
}

}  // namespace
