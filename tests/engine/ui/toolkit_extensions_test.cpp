// Nine-slice images, animator tracks on children and on the unscaled clock, animations loaded
// from JSON, and synthetic taps on buttons.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/time.h"
#include "engine/platform/android_java_bridge.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/ui/animation_library.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/toast_overlay.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_tap.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/on_android.h"

namespace {

using engine::LogLevel;
using engine::Rect;
using engine::UiDrawItem;
using engine::Vec2;
using engine::ui::AnimationLibrary;
using engine::ui::AnimationTrack;
using engine::ui::Animator;
using engine::ui::AnimatorUpdateMode;
using engine::ui::Button;
using engine::ui::Image;

// The fixture keeps the Assets of the last LoadLibrary call in library_, so the loader outlives
// the call whose raw pointer the test goes on reading. The next call replaces it, so finish with
// an earlier library before loading another.
class ToolkitTest : public ui_test::UiTest {
  protected:
    // Returns a fresh list per call, so a test can change a widget and count again. The size has
    // to match the window set in SetUp, because the expected rectangles are in those pixels.
    std::vector<UiDrawItem> Draw() {
        std::vector<UiDrawItem> items;
        engine::ui::CollectDrawItems(540, 960, items);
        return items;
    }
    /// Writes `json` as the asset `name` into a fresh assets folder and loads it.
    AnimationLibrary* LoadLibrary(const std::string& json) {
        const auto dir = dataDir() / "assets";
        std::filesystem::create_directories(dir);
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before Load reads it.
        std::ofstream(dir / "Anim.json") << json;
        library_ = std::make_unique<engine::Assets>(dir);
        return library_->Load<AnimationLibrary>("Anim");
    }
    std::unique_ptr<engine::Assets> library_;
};

TEST_F(ToolkitTest, ASlicedImageKeepsItsCornersAndStretchesTheRest) {
    auto& rt = Widget("Card", {0, 0}, {800, 400});
    auto& image = rt.gameObject().AddComponent<Image>();
    image.SetSprite(engine::Sprite::RoundedRect("Round", 64, 64, 24));
    image.SetSliced(24.f, 60.f);  // 60 canvas units = 30 window pixels at this window size
    const auto items = Draw();
    // The pieces come row by row from the top left: 0 is the top-left corner, 4 the centre, 8 the
    // bottom-right corner.
    ASSERT_EQ(items.size(), 9u);
    // Window rectangle: 400 × 200 pixels centred in 540 × 960.
    EXPECT_EQ(items[0].rect, Rect(70, 380, 30, 30));
    // The centre takes what the borders leave: 400 - 2 × 30 = 340 wide and 200 - 2 × 30 = 140
    // high, starting at 70 + 30 and 380 + 30.
    EXPECT_EQ(items[4].rect, Rect(100, 410, 340, 140));
    EXPECT_EQ(items[8].rect, Rect(440, 550, 30, 30));
    EXPECT_EQ(items[0].uvMin, Vec2(0.f, 0.f));
    // The border in the texture is separate from the one on screen: 24 of 64 sprite pixels is
    // 0.375, though the corner is drawn 30 pixels wide.
    EXPECT_EQ(items[0].uvMax, Vec2(0.375f, 0.375f));
    EXPECT_EQ(items[8].uvMax, Vec2(1.f, 1.f));
    for (const UiDrawItem& item : items)
        EXPECT_EQ(item.order, items[0].order) << "one widget, one place in the drawing order";

    // A rectangle smaller than two borders gets corners of half its size; no border draws it whole.
    rt.SetSizeDelta({40, 400});
    // 40 canvas units are 20 window pixels, less than two borders of 30, so the corners shrink to
    // 10 and nothing is left between them. The height is still 200 pixels, so three rows of two
    // pieces remain.
    const auto narrow = Draw();
    ASSERT_EQ(narrow.size(), 6u) << "no middle column";
    EXPECT_FLOAT_EQ(narrow[0].rect.width, 10.f);
    image.SetSliced(0.f, 60.f);
    EXPECT_EQ(Draw().size(), 1u);
}

TEST_F(ToolkitTest, TracksMoveNamedChildrenAndTheirRestValuesComeBackOnDisable) {
    auto& panel = Widget("Panel", {0, 0}, {0, 0});
    panel.StretchToParent();
    panel.gameObject().AddComponent<engine::ui::CanvasGroup>();
    auto& card = Widget("Card", {0, 0}, {600, 400}, &panel.gameObject());
    auto& title = Widget("Title", {0, 150}, {600, 80}, &card.gameObject());
    auto& animator = panel.gameObject().AddComponent<Animator>();
    // Targets are paths from the animator's object, so "Card/Title" is a grandchild of the panel,
    // while the alpha track without a target acts on the panel itself. "Card/Missing" matches
    // nothing, to show that a bad path does not stop the other tracks.
    animator.AddState(
        {"Show",
         0.f,
         false,
         {AnimationTrack::Alpha(0.f, 1.f, 0.5f),
          AnimationTrack::Scale(0.5f, 1.f, 0.5f, engine::ui::Ease::Linear).On("Card"),
          AnimationTrack::Offset({0, -100}, {0, 0}, 0.5f, engine::ui::Ease::Linear).On("Card/Title"),
          AnimationTrack::Scale(2.f, 1.f, 0.5f).On("Card/Missing")}});
    animator.Play("Show");
    // No frame has run yet: Play itself applies the start values.
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.f) << "the own object has no scale track";
    EXPECT_FLOAT_EQ(card.transform().localScale().x, 0.5f);
    EXPECT_EQ(title.animatedOffset(), Vec2(0, -100));
    RunFrames(15);
    // Fifteen frames are 0.25 s, half of a 0.5 s track, so linear easing gives 0.5 + 0.5 × 0.5 =
    // 0.75 for the scale and -50 for the offset.
    EXPECT_NEAR(card.transform().localScale().x, 0.75f, 1e-4f);
    EXPECT_NEAR(title.animatedOffset().y, -50.f, 1e-3f);
    EXPECT_EQ(log().Count(LogLevel::Warning), 1) << "a missing child is reported once";
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "\"Card/Missing\""));
    // Switching the panel off stops its animator halfway. Without the reset the card would stay at
    // 0.75 of its size and the title 50 units out of place.
    panel.gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(card.transform().localScale().x, 1.f);
    EXPECT_EQ(title.animatedOffset(), Vec2(0, 0));
}

TEST_F(ToolkitTest, AnUnscaledAnimatorMovesWhileTheGameIsPaused) {
    auto& panel = Widget("Panel", {0, 0}, {100, 100});
    auto& animator = panel.gameObject().AddComponent<Animator>();
    animator.AddState(
        {"Show", 0.f, false, {AnimationTrack::Scale(0.f, 1.f, 0.5f, engine::ui::Ease::Linear)}});
    animator.updateMode = AnimatorUpdateMode::UnscaledTime;
    engine::Time::SetTimeScale(0.f);
    animator.Play("Show");
    RunFrames(15);
    // The state gives its length as 0, yet 0.25 s reads as half: the length is then taken from the
    // 0.5 s track.
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    // The time scale is static, so it is put back by hand. The check above is an EXPECT, so this
    // line is reached even when that fails.
    engine::Time::SetTimeScale(1.f);
}

TEST_F(ToolkitTest, AnimationsLoadFromJsonAndABrokenFieldIsNamed) {
    // Covers both value forms, a single number for alpha and scale and a pair for offset, and
    // leaves out optional fields such as start, loop and the update mode of "Pulse".
    const char* good = R"({"controllers": [
        {"name": "PopUp", "updateMode": "UnscaledTime", "states": [
            {"name": "Show", "tracks": [
                {"property": "alpha", "from": 0, "to": 1, "duration": 0.2, "ease": "OutQuad"},
                {"property": "scale", "target": "Card", "from": 0.8, "to": 1, "duration": 0.3, "ease": "OutBack"}]},
            {"name": "Hide", "length": 0.25, "tracks": [
                {"property": "offset", "from": [0, 0], "to": [0, -40], "start": 0.05, "duration": 0.2}]}]},
        {"name": "Pulse", "states": [{"name": "Beat", "loop": true, "tracks": []}]}]})";
    AnimationLibrary* library = LoadLibrary(good);
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->controllers().size(), 2u);
    const auto* popUp = library->Find("PopUp");
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->updateMode, AnimatorUpdateMode::UnscaledTime);
    ASSERT_EQ(popUp->states.size(), 2u);
    const auto& show = popUp->states[0].tracks;
    ASSERT_EQ(show.size(), 2u);
    EXPECT_EQ(show[1].target, "Card");
    EXPECT_EQ(show[1].ease, engine::ui::Ease::OutBack);
    // A single number fills both axes, so 0.8 is stored as (0.8, 0.8).
    EXPECT_EQ(show[1].from, Vec2(0.8f, 0.8f));
    EXPECT_EQ(popUp->states[1].tracks[0].to, Vec2(0, -40));
    EXPECT_FLOAT_EQ(popUp->states[1].tracks[0].start, 0.05f);
    EXPECT_TRUE(library->Find("Pulse")->states[0].loop);

    auto& animator = Widget("P", {0, 0}, {10, 10}).gameObject().AddComponent<Animator>();
    // ApplyTo carries over the update mode as well as the states. An unknown name gives false and
    // a warning, not an error.
    EXPECT_TRUE(library->ApplyTo(animator, "PopUp"));
    EXPECT_EQ(animator.updateMode, AnimatorUpdateMode::UnscaledTime);
    EXPECT_TRUE(animator.HasState(Animator::StringToHash("Hide")));
    EXPECT_FALSE(library->ApplyTo(animator, "Nope"));
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "no controller \"Nope\""));

    struct Case {
        const char* json;
        const char* message;
    };
    // Each entry has one fault, and the expected text is the path to the field, counted from 0, or
    // for the ease the value itself. An offset needs a pair, so the single 0 is refused.
    const Case broken[] = {
        {R"({"controllers": [{"name": "A", "states": [{"name": "S", "tracks": [{"property": "rotation", "from": 0, "to": 1}]}]}]})",
         "controllers[0].states[0].tracks[0].property"},
        {R"({"controllers": [{"name": "A", "states": [{"name": "S", "tracks": [{"property": "alpha", "from": 0, "to": 1, "ease": "Bouncy"}]}]}]})",
         "unknown ease \"Bouncy\""},
        {R"({"controllers": [{"name": "A", "states": [{"name": "S", "tracks": [{"property": "alpha", "from": 0, "to": 1, "duration": -1}]}]}]})",
         "tracks[0].duration"},
        {R"({"controllers": [{"name": "A", "states": [{"name": "S", "tracks": [{"property": "offset", "from": 0, "to": [0, 1]}]}]}]})",
         "tracks[0].from"},
        {R"({"controllers": [{"name": "A", "updateMode": "Fast"}]})", "controllers[0].updateMode"},
        {R"({"controllers": [{"states": []}]})", "controllers[0].name"},
    };
    for (const Case& c : broken) {
        // Without clearing, an error from an earlier entry could satisfy these checks, most easily
        // the file name, which does not change between entries.
        log().Clear();
        EXPECT_EQ(LoadLibrary(c.json), nullptr) << c.json;
        EXPECT_TRUE(log().Contains(LogLevel::Error, c.message)) << c.message;
        EXPECT_TRUE(log().Contains(LogLevel::Error, "Anim.json")) << c.message;
    }
}

TEST_F(ToolkitTest, ASyntheticTapAtAButtonsCentreClicksItInTheNextFrame) {
    auto& rt = Widget("Ok", {200, -300}, {300, 150});
    rt.gameObject().AddComponent<Image>();
    Button& button = rt.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    const auto centre = engine::ui::WindowCenterOf(rt);
    ASSERT_TRUE(centre.has_value());
    EXPECT_EQ(*centre, Vec2(370, 630));  // canvas (740, 660), halved, y flipped
    // TapButton queues the tap on the synthetic pointer and calls no listener itself; the click
    // comes from the ordinary input pass, which handles press and release within one frame.
    ASSERT_TRUE(engine::ui::TapButton(pointer(), button));
    EXPECT_EQ(clicks, 0) << "the tap takes effect at the next input phase";
    RunFrames(1);
    EXPECT_EQ(clicks, 1);

    // Covered, disabled or hidden: no tap is queued.
    auto& cover = Widget("Cover", {0, 0}, {0, 0});
    // Made after the button under the same canvas, the cover is drawn over it and takes the
    // pointer at its centre.
    cover.StretchToParent();
    cover.gameObject().AddComponent<Image>();
    EXPECT_FALSE(engine::ui::TapButton(pointer(), button));
    // The cover goes before the button is disabled, and the button is enabled again before it is
    // hidden, so each refusal has a single cause.
    cover.gameObject().SetActive(false);
    button.interactable = false;
    EXPECT_FALSE(engine::ui::TapButton(pointer(), button));
    button.interactable = true;
    rt.gameObject().SetActive(false);
    EXPECT_FALSE(engine::ui::TapButton(pointer(), button));
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(pointer().empty());
}

TEST_F(ToolkitTest, ARowLayoutSharesItsWidthAmongTheActiveChildrenAndCentresThem) {
    auto& row = Widget("Row", {0, 0}, {800, 150});
    auto& layout = row.gameObject().AddComponent<engine::ui::HorizontalLayout>();
    layout.spacing = 40.f;
    layout.maxChildWidth = 600.f;
    std::vector<engine::ui::RectTransform*> cells;
    for (int i = 0; i < 3; ++i)
        cells.push_back(&Widget("Cell" + std::to_string(i), {0, 0}, {10, 10}, &row.gameObject()));
    struct Case {
        int active;
        float width;
        std::vector<float> centres;  ///< Canvas x of each active cell (the row spans 140..940).
    };
    // The gaps come off before the width is shared: (800 - 2 × 40) / 3 = 240, (800 - 40) / 2 =
    // 380, and 800 cut to 600 for a lone cell. With three cells the first centre is 140 + 120 =
    // 260 and the next ones follow at steps of 240 + 40.
    const Case cases[] = {
        {3, 240.f, {260.f, 540.f, 820.f}},
        {2, 380.f, {330.f, 750.f}},
        {1, 600.f, {540.f}},  // capped, centred
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i)
            cells[static_cast<std::size_t>(i)]->gameObject().SetActive(i < c.active);
        layout.ApplyLayout();
        for (int i = 0; i < c.active; ++i) {
            const Rect r = cells[static_cast<std::size_t>(i)]->worldRect();
            EXPECT_NEAR(r.width, c.width, 1e-3f) << c.active;
            EXPECT_NEAR(r.height, 150.f, 1e-3f) << c.active;
            EXPECT_NEAR(r.center().x, c.centres[static_cast<std::size_t>(i)], 1e-3f) << c.active << " " << i;
        }
    }
}

using ToastOverlayTest = testing_support::OnAndroid<ToolkitTest>;

TEST_F(ToastOverlayTest, TheToastOnScreenIsDrawnOverEveryCanvasOnADarkPlateNearTheBottom) {
    auto& cover = Widget("Cover", {0, 0}, {0, 0});
    cover.StretchToParent();
    cover.gameObject().AddComponent<Image>();
    EXPECT_EQ(Draw().size(), 1u) << "no toast, nothing drawn for it";

    auto& bridge = engine().Service<engine::android::AndroidJavaBridge>();
    bridge.ShowToast("Saved", engine::android::AndroidToastQueue::kShortSeconds);
    RunFrames(10);  // past the fade-in
    const auto items = Draw();
    // One quad for the cover, nine for the sliced plate and one for the text, in that order; the
    // indexes below rely on it.
    ASSERT_EQ(items.size(), 1u + 9u + 1u);
    const UiDrawItem& text = items.back();
    EXPECT_EQ(text.kind, UiDrawItem::Text);
    EXPECT_EQ(text.text, "Saved");
    EXPECT_EQ(text.color, engine::Color(1, 1, 1, 1));
    EXPECT_GT(text.order, items[0].order);
    Rect plate = items[1].rect;
    for (std::size_t i = 2; i < 10; ++i) {
        const Rect& r = items[i].rect;
        // The far edges are worked out before plate is overwritten, since xMax and yMax depend on
        // the position and size replaced in the next lines.
        const float x1 = std::max(plate.xMax(), r.xMax()), y1 = std::max(plate.yMax(), r.yMax());
        plate = {std::min(plate.x, r.x), std::min(plate.y, r.y), 0, 0};
        plate.width = x1 - plate.x;
        plate.height = y1 - plate.y;
        EXPECT_LT(items[i].color.r, 0.25f) << "a dark plate";
    }
    EXPECT_NEAR(plate.center().x, 270.f, 0.5f) << "centred";
    EXPECT_GT(plate.y, 960.f * 0.7f) << "in the lower part of the window";
    EXPECT_LT(plate.yMax(), 960.f);
    EXPECT_TRUE(plate.Contains(text.rect.center()));

    // With the 10 frames above this makes 130, about 2.17 s at 60 frames a second, just past the
    // toast's end.
    RunFrames(120);
    EXPECT_EQ(Draw().size(), 1u) << "gone after its two seconds";
}

TEST_F(ToastOverlayTest, ALongToastStaysInsideTheSafeAreaAtEveryShape) {
    struct Case {
        int w, h;
        engine::ScreenInsets safe;
    };
    const Case cases[] = {{320, 480, {}},
                          {2560, 1080, {}},
                          {412, 915, {0.f, 48.f, 0.f, 34.f}},
                          {915, 412, {48.f, 0.f, 48.f, 130.f}}};
    auto& bridge = engine().Service<engine::android::AndroidJavaBridge>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Screen::SetSize(c.w, c.h);
        engine::Screen::SetSafeArea(c.safe);
        bridge.ShowToast("Admob - Reward Ads Loaded. A toast long enough to take two lines on a phone",
                         engine::android::AndroidToastQueue::kShortSeconds);
        RunFrames(10);
        std::vector<UiDrawItem> items;
        engine::ui::AppendToastItems(c.w, c.h, 100, items);
        // An empty list would otherwise pass, since the loop below would have nothing to check.
        ASSERT_FALSE(items.empty());
        const engine::Screen::Insets& s = engine::Screen::safeArea();
        for (const UiDrawItem& item : items) {
            EXPECT_GE(item.rect.x, s.left - 0.5f);
            EXPECT_GE(item.rect.y, s.top - 0.5f);
            EXPECT_LE(item.rect.xMax(), static_cast<float>(c.w) - s.right + 0.5f);
            EXPECT_LE(item.rect.yMax(), static_cast<float>(c.h) - s.bottom + 0.5f);
        }
        // Lets this toast run out, 210 frames or 3.5 s in all, so the next shape does not start
        // with it still showing.
        RunFrames(200);
    }
    // Both settings are static, and UiTest itself puts back the size but not the safe area.
    engine::Screen::SetSafeArea({});
    engine::Screen::SetSize(540, 960);
}

}  // namespace
