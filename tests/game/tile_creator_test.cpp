// The endless tile strip: filling, following the target, dropping, clearing, and the strips that
// cannot grow.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/lifetime.h"
#include "game/gameplay/tile_strip/tile_creator.h"
#include "tests/game/tile_strip_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using testing_support::TestSelector;
using testing_support::TestTile;

// Runs a TileCreator pass by pass over tiles whose heights the test picks. MakeStrip wires a
// strip, its chooser and a target, and the strip's two events fill created_ and removed_. A test
// then calls StartCreating, which runs a pass at once, or runs frames, which start the strip and
// repeat the pass. A pass adds tiles on top until the highest top is at least the coverage above
// the target, and drops at most one tile, the lowest, once its top is more than the coverage below
// the target.
class TileCreatorTest : public testing_support::TileStripTest {
  protected:
    /// A strip anchored at (0.5, startY) following a target at `targetY`; not started yet.
    TileCreator& MakeStrip(
        float startY, float targetY, float coverage,
        std::function<float(float)> heightAt = [](float) { return 1.f; }) {
        engine::GameObject& strip = engine::GameObject::Create("Strip");
        engine::GameObject& start = engine::GameObject::Create("Start", &strip.transform());
        start.transform().SetPosition(Vec3(0.5f, startY, 0.f));
        engine::GameObject& tiles = engine::GameObject::Create("Tiles", &strip.transform());
        // The target stands outside the strip's hierarchy, so destroying the strip leaves it
        // behind; tests that loop over cases destroy both.
        target_ = &engine::GameObject::Create("Target");
        target_->transform().SetPosition(Vec3(0.f, targetY, 0.f));
        selector_ = &strip.AddComponent<TestSelector>();
        selector_->heightAt = std::move(heightAt);
        TileCreator& creator = strip.AddComponent<TileCreator>();
        creator._startPointTrans = engine::Ref<engine::Transform>(&start.transform());
        creator._prefabSelector = engine::Ref<TileCreatorPrefabSelector>(selector_);
        creator._contentTransform = engine::Ref<engine::Transform>(&tiles.transform());
        creator.SetCoverage(coverage);
        creator.SetTargetTransform(&target_->transform());
        // Subscribed before the first pass, so the tiles of the first fill are recorded too.
        subscriptions_ += creator.CreatedTile.Subscribe([this](ICycleTile& t) { created_.push_back(&t); });
        subscriptions_ += creator.RemovedTile.Subscribe([this](ICycleTile& t) { removed_.push_back(&t); });
        return creator;
    }

    // Reads through the pointers, so the tiles must still exist. A dropped tile can be read until
    // its frame ends, not after.
    static std::vector<float> AnchorsOf(const std::vector<ICycleTile*>& tiles) {
        std::vector<float> ys;
        for (const ICycleTile* t : tiles)
            ys.push_back(t->Position().y);
        return ys;
    }
    // Needs at least one tile, since back() on an empty list is undefined. The result is the upper
    // edge, not the anchor: a last tile at 4 with height 1 gives 5.
    static float Top(const TileCreator& creator) {
        const ICycleTile& last = *creator.Tiles().back();
        return last.Position().y + last.Height();
    }
    // The strip answers a move in its next pass, so a check needs a frame or a StartCreating after
    // this call.
    void MoveTarget(float y) { target_->transform().SetPosition(Vec3(0.f, y, 0.f)); }

    engine::GameObject* target_ = nullptr;
    TestSelector* selector_ = nullptr;
    // These pointers do not own the tiles and can outlive them. Entries pile up over all strips a
    // test builds, so a test clears the lists or compares with an earlier count.
    std::vector<ICycleTile*> created_, removed_;
    engine::SubscriptionSet subscriptions_;
};

TEST_F(TileCreatorTest, OnePassFromAnEmptyListFillsTheStripFromTheStartPointToTheCoverage) {
    struct Case {
        const char* what;
        float startY, targetY, coverage;
        std::function<float(float)> heightAt;
        std::vector<float> created;  ///< Anchor heights, bottom to top.
        int dropped;
    };
    const auto one = [](float) { return 1.f; };
    // In the first case the top has to reach 3 + 2 = 5: the tile at 3 ends at 4, so one more goes
    // at 4. The lowest top, 1, equals 3 - 2 and stays. In the last case the tops 2, 4 and 6 are
    // all below 10 - 2 = 8, yet a single pass drops just the first of them.
    const Case cases[] = {
        {"from below the target; the lowest top exactly the coverage below stays",
         0,
         3,
         2,
         one,
         {0, 1, 2, 3, 4},
         0},
        {"from the target itself", 3, 3, 2.5f, one, {3, 4, 5}, 0},
        {"a start above the coverage gets its first tile only", 10, 0, 2, one, {10}, 0},
        {"heights chosen by the anchor height",
         0,
         1,
         3,
         [](float y) { return y < 2.f ? 0.5f : 1.5f; },
         {0, 0.5f, 1, 1.5f, 2, 3.5f},
         0},
        {"from far below: the lowest tile also goes in that pass",
         0,
         10,
         2,
         [](float) { return 2.f; },
         {0, 2, 4, 6, 8, 10},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case destroyed its tiles, so the old pointers must go before anything reads
        // the lists again.
        created_.clear();
        removed_.clear();
        TileCreator& creator = MakeStrip(c.startY, c.targetY, c.coverage, c.heightAt);
        EXPECT_TRUE(creator.Tiles().empty());
        EXPECT_FALSE(creator.IsCreating());
        creator.StartCreating();

        EXPECT_TRUE(creator.IsCreating());
        EXPECT_EQ(AnchorsOf(created_), c.created);
        EXPECT_EQ(selector_->asked, c.created) << "the chooser is asked with each new anchor's height";
        // In the last case this also reads the dropped tile, which still exists because no frame
        // has ended since the pass.
        for (const ICycleTile* t : created_)
            EXPECT_FLOAT_EQ(t->Position().x, 0.5f) << "every tile stands on the start point's line";
        ASSERT_EQ(removed_.size(), static_cast<std::size_t>(c.dropped));
        if (c.dropped) {
            EXPECT_EQ(removed_.front(), created_.front());
        }
        const std::vector<ICycleTile*> live(created_.begin() + c.dropped, created_.end());
        EXPECT_EQ(creator.Tiles(), live);
        EXPECT_GE(Top(creator) - c.targetY, c.coverage);
        // With a single tile, size() - 2 would wrap round to a huge index; the strip that starts
        // at 10 is such a case.
        if (created_.size() > 1) {
            const ICycleTile& belowTop = *created_[created_.size() - 2];
            EXPECT_LT(belowTop.Position().y + belowTop.Height() - c.targetY, c.coverage)
                << "creation stops at the first tile that reaches the coverage";
        }
        for (const ICycleTile* t : creator.Tiles()) {
            const auto& tile = dynamic_cast<const TestTile&>(*t);
            EXPECT_EQ(tile.transform().parent()->gameObject().name(), "Tiles");
            EXPECT_TRUE(tile.gameObject().activeInHierarchy());
        }
        engine::DestroyImmediate(creator.gameObject());
        engine::DestroyImmediate(target_);
    }
}

TEST_F(TileCreatorTest, AStillTargetGetsNothingAfterThePassThatFilledTheStrip) {
    struct Case {
        const char* what;
        float climbFirst;  ///< How far the target climbs before it stops.
    };
    for (const Case c : {Case{"still from the start", 0.f}, Case{"still after a climb", 3.5f}}) {
        SCOPED_TRACE(c.what);
        TileCreator& creator = MakeStrip(0, 3, 2);
        RunFrames(1);  // the scene starts the strip by itself
        EXPECT_TRUE(creator.IsCreating());
        // With the climb the target stands at 6.5, so the strip must reach 8.5: tiles at 5, 6, 7
        // and 8 join, and the last one ends at 9.
        MoveTarget(3.f + c.climbFirst);
        RunFrames(1);
        const std::size_t asked = selector_->asked.size();
        const std::size_t created = created_.size();
        EXPECT_GE(Top(creator) - (3.f + c.climbFirst), 2.f);
        // After the climb, tops up to 4 lie below 6.5 - 2 = 4.5 and go one per pass, so drops may
        // continue in these frames. Just the creation count and the chooser's questions must stand
        // still.
        RunFrames(30);
        EXPECT_EQ(created_.size(), created);
        EXPECT_EQ(selector_->asked.size(), asked);
        // A strip left alive would go on passing in the next case's frames and report into the
        // same lists.
        engine::DestroyImmediate(creator.gameObject());
        engine::DestroyImmediate(target_);
    }
}

TEST_F(TileCreatorTest, EachPassDropsAtMostTheLowestTileAndReportsItBeforeItsObjectGoes) {
    TileCreator& creator = MakeStrip(0, 20, 2);
    std::vector<engine::Ref<engine::GameObject>> objects;
    bool reportedWhileAlive = true, reportedOutOfTheList = true;
    // This handler looks at the strip in the middle of its pass: the tile must already be out of
    // the list while its object is not yet being destroyed, so that a listener can still use it.
    auto check = creator.RemovedTile.Subscribe([&](ICycleTile& tile) {
        const auto& t = dynamic_cast<TestTile&>(tile);
        reportedWhileAlive = reportedWhileAlive && !t.gameObject().destroying();
        // A Ref turns false once its object is destroyed, which a plain pointer could not show
        // later.
        objects.emplace_back(&t.gameObject());
        const auto tiles = creator.Tiles();
        reportedOutOfTheList =
            reportedOutOfTheList && std::find(tiles.begin(), tiles.end(), &tile) == tiles.end();
    });

    // Anchors 0 to 21 (tops 1 to 22); every tile whose top is below 18 has to go, one per pass.
    creator.StartCreating();
    ASSERT_EQ(created_.size(), 22u);
    // Each round checks what the previous call did and then runs the next pass without a frame.
    // That makes 18 passes in all, the last of which finds nothing to drop.
    for (int pass = 1; pass <= 17; ++pass) {
        ASSERT_EQ(removed_.size(), static_cast<std::size_t>(pass));
        EXPECT_EQ(removed_.back(), created_[static_cast<std::size_t>(pass - 1)]) << "the lowest tile goes";
        EXPECT_EQ(creator.Tiles().size(), 22u - static_cast<std::size_t>(pass));
        creator.StartCreating();
    }
    EXPECT_EQ(removed_.size(), 17u) << "the tile whose top is exactly the coverage below stays";
    EXPECT_EQ(created_.size(), 22u);
    EXPECT_FLOAT_EQ(creator.Tiles().front()->Position().y, 17.f);
    EXPECT_TRUE(reportedWhileAlive);
    EXPECT_TRUE(reportedOutOfTheList);

    // Dropped objects are destroyed at the end of the frame.
    EXPECT_TRUE(objects.front());
    RunFrames(1);
    for (const auto& object : objects)
        EXPECT_FALSE(object);
}

// The tile component sits on a child here, so destroying just the tile's own object would leave an
// empty root under "Tiles" for each dropped tile.
TEST_F(TileCreatorTest, ATileOnAVariantBelowItsTemplatesRootGoesWithTheWholeCopy) {
    TileCreator& creator = MakeStrip(0, 3, 2);
    // Set before the first pass, because the chooser reads the flag whenever it is asked for a
    // template.
    selector_->onVariant = true;
    creator.StartCreating();
    ASSERT_EQ(creator.Tiles().size(), 5u);
    const auto& lowest = dynamic_cast<const TestTile&>(*creator.Tiles().front());
    EXPECT_EQ(lowest.gameObject().name(), "Variant");
    EXPECT_FLOAT_EQ(lowest.Position().y, 0.f);
    const engine::Ref<engine::GameObject> root(&lowest.transform().parent()->gameObject());
    EXPECT_EQ(root->transform().parent()->gameObject().name(), "Tiles");

    // The line for dropping moves to 3.5 - 2 = 1.5, above the lowest top of 1, so the next pass
    // drops that tile.
    MoveTarget(3.5f);
    creator.StartCreating();
    ASSERT_EQ(removed_.size(), 1u);
    RunFrames(1);
    EXPECT_FALSE(root) << "the whole copy is destroyed, not only the variant";
}

TEST_F(TileCreatorTest, TheLowestTileGoesOnlyOnceItsTopIsMoreThanTheCoverageBelowTheTarget) {
    struct Case {
        float topAboveLine;  ///< The lowest tile's top minus (target height − coverage).
        bool dropped;
    };
    // The target heights come out as 2.75, 3 and 3.25, which put the line at 0.75, 1 and 1.25
    // against a top of 1. Quarters are exact in binary floating point, so the middle case really
    // tests equality.
    for (const Case c : {Case{0.25f, false}, Case{0.f, false}, Case{-0.25f, true}}) {
        SCOPED_TRACE(c.topAboveLine);
        removed_.clear();
        // The first tile's top is at 1; the coverage is 2.
        TileCreator& creator = MakeStrip(0, 3.f - c.topAboveLine, 2);
        creator.StartCreating();
        EXPECT_EQ(removed_.size(), c.dropped ? 1u : 0u);
        engine::DestroyImmediate(creator.gameObject());
        engine::DestroyImmediate(target_);
    }
}

TEST_F(TileCreatorTest, AClimbingTargetAlwaysHasTheCoverageAboveAndBelowIt) {
    // The heights run from 0.75 to just under 1.75 and depend on the anchor, so tiles of unequal
    // height have to join up.
    TileCreator& creator = MakeStrip(0, 0, 3, [](float y) { return 0.75f + 0.5f * std::fmod(y, 2.f); });
    float y = 0.f;
    for (int frame = 0; frame < 200; ++frame) {
        y += 0.3f;  // less than the shortest tile per frame, so one drop per frame keeps up
        MoveTarget(y);
        RunFrames(1);
        const auto tiles = creator.Tiles();
        ASSERT_FALSE(tiles.empty());
        EXPECT_GE(Top(creator) - y, 3.f);
        // No tile that is due to go may be left after the frame. This holds because the target
        // passes at most one top per frame, and each frame can drop one tile.
        EXPECT_GE(tiles.front()->Position().y + tiles.front()->Height(), y - 3.f);
        // Neighbours must meet without a gap or an overlap, also after the lowest tiles have gone.
        for (std::size_t i = 1; i < tiles.size(); ++i)
            EXPECT_FLOAT_EQ(tiles[i]->Position().y, tiles[i - 1]->Position().y + tiles[i - 1]->Height());
    }
    EXPECT_GT(removed_.size(), 20u);
}

TEST_F(TileCreatorTest, ClearLevelDestroysEveryTileQuietlyAndTheNextPassStartsAgainAtTheStartPoint) {
    TileCreator& creator = MakeStrip(0, 3, 2);
    RunFrames(1);
    // Stopped first, so that the frame run below to destroy the objects does not fill the strip
    // again.
    creator.StopCreating();
    std::vector<engine::Ref<engine::GameObject>> objects;
    // Collected before the clearing, since the list is empty afterwards.
    for (ICycleTile* t : creator.Tiles())
        objects.emplace_back(&dynamic_cast<TestTile*>(t)->gameObject());
    ASSERT_EQ(objects.size(), 5u);
    const std::size_t created = created_.size();

    creator.ClearLevel();
    EXPECT_TRUE(creator.Tiles().empty());
    EXPECT_TRUE(removed_.empty()) << "clearing raises no RemovedTile";
    EXPECT_EQ(created_.size(), created);
    RunFrames(1);
    for (const auto& object : objects)
        EXPECT_FALSE(object);
    EXPECT_TRUE(removed_.empty());

    // The new strip begins at 0 again instead of going on at 5, where the old one ended. The
    // anchors are read from the live list because created_ still begins with the five destroyed
    // tiles.
    creator.StartCreating();
    EXPECT_EQ(AnchorsOf(creator.Tiles()), (std::vector<float>{0, 1, 2, 3, 4}));
}

TEST_F(TileCreatorTest, AStoppedStripStaysAsItIsUntilStartedAgainWhichPassesAtOnce) {
    TileCreator& creator = MakeStrip(0, 3, 2);
    RunFrames(1);
    creator.StopCreating();
    EXPECT_FALSE(creator.IsCreating());
    const std::size_t created = created_.size();
    MoveTarget(10.f);
    RunFrames(10);
    EXPECT_EQ(created_.size(), created);
    EXPECT_TRUE(removed_.empty());

    // The top now has to reach 12, so this one call adds the tiles at 5 to 11. Seven tops lie
    // below 10 - 2 = 8, but a pass still drops just one.
    creator.StartCreating();
    EXPECT_GT(created_.size(), created);
    EXPECT_GE(Top(creator) - 10.f, 2.f);
    EXPECT_EQ(removed_.size(), 1u);
}

TEST_F(TileCreatorTest, TilesDestroyedByOthersLeaveTheStripAndATopOneIsBuiltAgain) {
    TileCreator& creator = MakeStrip(0, 3, 2);
    creator.StartCreating();
    // A copy of the list, so index 4 still means the tile at 4 after the strip has lost the one at
    // 2.
    auto tiles = creator.Tiles();
    ASSERT_EQ(tiles.size(), 5u);
    engine::DestroyImmediate(dynamic_cast<TestTile*>(tiles[2])->gameObject());
    EXPECT_EQ(AnchorsOf(creator.Tiles()), (std::vector<float>{0, 1, 3, 4}));
    engine::DestroyImmediate(dynamic_cast<TestTile*>(tiles[4])->gameObject());
    // New tiles go on top of the last one, so the hole at 2 stays open. The tile at 3 ends at 4,
    // short of 5, and the one at 4 is built again.
    creator.StartCreating();
    EXPECT_EQ(AnchorsOf(creator.Tiles()), (std::vector<float>{0, 1, 3, 4}));
    EXPECT_TRUE(removed_.empty());
}

TEST_F(TileCreatorTest, AStripThatCannotGrowStopsWithAnErrorInsteadOfHanging) {
    struct Case {
        const char* what;
        float height;
        bool noChooser;
        bool noTemplate;
        std::size_t tiles;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A height of 0 or less never raises the top, so a loop that waits for the coverage would not
    // end. A bad height leaves the one tile that showed it in the strip; without a chooser or a
    // template there is none.
    const Case cases[] = {
        {"a tile of height 0", 0.f, false, false, 1},
        {"a tile of negative height", -1.f, false, false, 1},
        {"a tile whose height is not a number", nan, false, false, 1},
        {"no chooser", 1.f, true, false, 0},
        {"a chooser without a template", 1.f, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The error count below is exact, so each case starts with an empty log.
        log().Clear();
        TileCreator& creator = MakeStrip(0, 1, 2, [h = c.height](float) { return h; });
        if (c.noChooser) creator._prefabSelector = nullptr;
        selector_->empty = c.noTemplate;
        RunFrames(1);  // the scene's start starts the strip
        EXPECT_FALSE(creator.IsCreating());
        EXPECT_EQ(creator.Tiles().size(), c.tiles);
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "The strip stops growing."));
        RunFrames(3);
        EXPECT_EQ(log().Count(engine::LogLevel::Error), 1) << "said once, not every frame";
        engine::DestroyImmediate(creator.gameObject());
        engine::DestroyImmediate(target_);
    }
}

TEST_F(TileCreatorTest, ACoverageThatIsNegativeOrNotAFiniteNumberIsRefused) {
    TileCreator& creator = MakeStrip(0, 3, 2);
    // NaN fails every ordered comparison, so a plain test for less than zero would let it through.
    // A refused value must leave the old coverage in force.
    for (const float bad :
         {-0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(creator.SetCoverage(bad), std::invalid_argument);
        EXPECT_FLOAT_EQ(creator.Coverage(), 2.f);
    }
    // Zero is the lowest value accepted.
    creator.SetCoverage(0.f);
    EXPECT_FLOAT_EQ(creator.Coverage(), 0.f);
}

TEST_F(TileCreatorTest, WithoutATargetNothingIsCreatedAndTheStripSaysWhy) {
    TileCreator& creator = MakeStrip(0, 3, 2);
    creator.SetTargetTransform(nullptr);
    creator.StartCreating();
    RunFrames(3);
    EXPECT_TRUE(creator.Tiles().empty());
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "no target"));
    // No second StartCreating is needed: the strip goes on waiting without a target and fills in
    // the first frame that has one.
    creator.SetTargetTransform(&target_->transform());
    RunFrames(1);
    EXPECT_EQ(creator.Tiles().size(), 5u);
}

}  // namespace
