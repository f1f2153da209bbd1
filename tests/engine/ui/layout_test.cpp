/*
 * Checks layout arithmetic by comparing computed rectangles with numbers worked out by hand:
 * window to canvas scaling, anchor and pivot placement, inheritance from parents, hit bounds and
 * grid placement. The tests build widgets under the fixture's canvas, change them and read the
 * results at once, with no frame run in between. Expected values rest on a 1080 x 1920 canvas with
 * its origin at the bottom left, so a widget at position {0, 0} with its anchors untouched is
 * centred on (540, 960).
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/grid_layout.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Rect;
using engine::Vec2;
using engine::ui::GridLayout;
using engine::ui::RectTransform;

// Compares field by field with a small absolute tolerance, since scaled and anchored rectangles
// come out of float arithmetic. A mismatch is not fatal, so one call can report several wrong
// fields.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

class LayoutTest : public ui_test::UiTest {};

TEST_F(LayoutTest, TheCanvasScalesItsReferenceResolutionToTheWindow) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    const Case cases[] = {
        {540, 960, 0.5f, 0.5f},      // same aspect: any match gives the same scale
        {1080, 1080, 0.f, 1.f},      // match width
        {1080, 1080, 1.f, 0.5625f},  // match height
        {1080, 1080, 0.5f, 0.75f},   // geometric mean of the two
    };
    for (const auto& c : cases) {
        canvas->SetMatchWidthOrHeight(c.match);
        // With match 0.5 a square 1080 window gives sqrt(1 * 0.5625) = 0.75, where a plain average
        // would give 0.78125.
        EXPECT_NEAR(canvas->ScaleFactor(c.w, c.h), c.scale, 1e-5f)
            << c.w << "x" << c.h << " match " << c.match;
        const Vec2 size = canvas->SizeFor(c.w, c.h);
        // The canvas size times the scale must give back the window: at 0.75, a 1080 pixel window
        // is 1440 units wide.
        EXPECT_NEAR(size.x * c.scale, static_cast<float>(c.w), 1e-2f);
    }
    canvas->SetMatchWidthOrHeight(0.5f);
    // Window pixels are y-down, canvas units y-up.
    const Vec2 p = canvas->WindowToCanvas({270.f, 0.f});
    EXPECT_NEAR(p.x, 540.f, 1e-3f);
    EXPECT_NEAR(p.y, 1920.f, 1e-3f);
    // One bad component rejects the whole pair: the valid height of 100 is not taken either, and
    // the old resolution stays.
    canvas->SetReferenceResolution({0.f, 100.f});
    EXPECT_EQ(canvas->referenceResolution(), Vec2(1080.f, 1920.f));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "must be positive"));
}

TEST_F(LayoutTest, RectTransformsPlaceThemselvesByAnchorsPivotAndPosition) {
    struct Case {
        const char* label;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;  // canvas units, origin bottom-left
    };
    // The size is the anchor span plus sizeDelta, so a negative delta leaves margins: 1080 - 100 =
    // 980 wide, starting at 50. Position moves the pivot away from the anchors: in the top-left
    // case the pivot lands on (20, 1890), and 80 of height below it gives y = 1810.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, {540, 860, 200, 100}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 80}, {20, 1810, 300, 80}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100, 980, 1720}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-40, 120}, {20, 40, 1040, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto& rt = Widget(c.label, c.position, c.sizeDelta);
        // Changing anchors or pivot must leave the position and sizeDelta passed to Widget as they
        // are, or the expected rectangles no longer hold.
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        ExpectRect(rt.worldRect(), c.expected);
        const Rect local = rt.rect();
        // The local rectangle has its origin at the pivot: 200 wide with pivot 0.5 starts at -100.
        EXPECT_NEAR(local.x, -c.pivot.x * c.expected.width, 1e-3f);
        EXPECT_NEAR(local.width, c.expected.width, 1e-3f);
    }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsRectangleScaleAndAnimatedOffset) {
    auto& panel = Widget("Panel", {0, 0}, {400, 400});
    auto& child = Widget("Child", {0, 0}, {100, 50}, &panel.gameObject());
    child.SetAnchors({1, 1}, {1, 1});
    child.SetPivot({1, 1});
    // The panel spans 340..740 x 760..1160, and the child hangs by its top right corner from (740,
    // 1160).
    ExpectRect(child.worldRect(), {640, 1110, 100, 50});

    // Scaling the panel about its centre (540, 960) scales the child's place and size with it.
    panel.transform().SetLocalScale({0.5f, 0.5f, 1.f});
    ExpectRect(panel.worldRect(), {440, 860, 200, 200});
    ExpectRect(child.worldRect(), {590, 1035, 50, 25});

    panel.transform().SetLocalScale({1.f, 1.f, 1.f});
    panel.SetAnimatedOffset({0, -100});
    ExpectRect(child.worldRect(), {640, 1010, 100, 50});
    // The animated offset is kept apart from the anchored position, so moving the panel by it
    // leaves the laid-out position unchanged.
    EXPECT_EQ(panel.anchoredPosition(), Vec2(0, 0));

    // A widget under a plain object still finds the canvas for its parent rectangle.
    auto& plain = engine::GameObject::Create("Group", &panel.transform());
    auto& deep = Widget("Deep", {0, 0}, {10, 10}, &plain);
    EXPECT_EQ(deep.parentRectTransform(), &panel);
    EXPECT_EQ(deep.canvas(), canvas);
}

TEST_F(LayoutTest, ContainsIsTrueInsideAndOnTheEdgesOnly) {
    auto& rt = Widget("Box", {0, 0}, {200, 100});  // 440..640 x 910..1010
    struct Case {
        Vec2 point;
        bool inside;
    };
    // The bounds are whole numbers, exact in float, so the two corner points test inclusive edges
    // without rounding.
    const Case cases[] = {{{540, 960}, true},     {{440, 910}, true},      {{640, 1010}, true},
                          {{439.9f, 960}, false}, {{540, 1010.1f}, false}, {{0, 0}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(rt.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST_F(LayoutTest, GridLayoutFillsRowsLeftToRightFromTheTop) {
    auto& content = Widget("Content", {0, 0}, {1000, 800});  // 40..1040 x 560..1360
    auto& grid = content.gameObject().AddComponent<GridLayout>();
    grid.SetCellSize({200, 100});
    grid.SetSpacing({50, 20});
    grid.SetColumns(3);
    grid.SetPadding({0, 10});
    grid.fitHeight = true;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 6; ++i)
        cells.push_back(&Widget("Cell" + std::to_string(i), {0, 0}, {1, 1}, &content.gameObject()));
    cells[4]->gameObject().SetActive(false);  // skipped: the last cell takes its place
    // The cells start as 1 x 1, so the layout has to set their size as well as their place.
    grid.ApplyLayout();

    // Three columns of 200 with 50 between make a 700-wide block, centred: it starts 150 in.
    const float left = 40 + 150;
    // Fitted to two rows (240 high about the centre, 840..1080), the first row starts 10 below the top.
    ExpectRect(cells[0]->worldRect(), {left, 970, 200, 100});
    const Rect r0 = cells[0]->worldRect(), r2 = cells[2]->worldRect(), r3 = cells[3]->worldRect(),
               r5 = cells[5]->worldRect();
    EXPECT_NEAR(r2.x, left + 2 * 250, 1e-3f);
    EXPECT_NEAR(r2.y, r0.y, 1e-3f);
    EXPECT_NEAR(r3.x, left, 1e-3f);
    EXPECT_NEAR(r3.y, r0.y - 120, 1e-3f);
    // Cell 5 takes slot 4, which is row 1, column 1, at x = 440; had the inactive cell kept its
    // slot, it would be at 690.
    EXPECT_NEAR(r5.x, left + 250, 1e-3f);
    // Two rows of 100 with 20 between and 10 padding above and below.
    EXPECT_NEAR(content.worldRect().height, 240, 1e-3f);
    EXPECT_NEAR(r0.y + r0.height, content.worldRect().yMax() - 10, 1e-3f);
}

}  // namespace
