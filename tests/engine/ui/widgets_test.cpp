/*
 * Checks buttons, sliders, canvas groups, pointer hits and the draw list against small widget
 * trees built with UiTest's helpers. Pointer input takes one of two ways: straight into
 * UiEvents::Process, for a press or release without a frame, or through the synthetic pointer and
 * RunFrames, where the frame loop itself is under test. Pointer positions are window pixels, while
 * widgets are placed in canvas units, two to a pixel and with y running the other way. A button's
 * tint is worked out in LateUpdate, so a test that runs no frames calls that before it reads
 * colours.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_events.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Color;
using engine::LogLevel;
using engine::UiDrawItem;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::Slider;
using engine::ui::Text;
using engine::ui::UiEvents;

class WidgetTest : public ui_test::UiTest {
  protected:
    /// A 200×100 button centred at canvas (cx, cy); window pixels are half the canvas units.
    Button& MakeButton(const std::string& name, Vec2 anchoredPosition = {0, 0},
                       engine::GameObject* parent = nullptr) {
        auto& rt = Widget(name, anchoredPosition, {200, 100}, parent);
        rt.gameObject().AddComponent<Image>();
        return rt.gameObject().AddComponent<Button>();
    }
    // Sends press and release as two separate passes, as two frames would, but runs no frame, so
    // LateUpdate is not called in between.
    static void Tap(Vec2 down, Vec2 up) {
        UiEvents::Process(true, false, down);
        UiEvents::Process(false, true, up);
    }
    static constexpr Vec2 kCentre{270.f, 480.f};  // the window centre, window pixels
};

TEST_F(WidgetTest, ButtonListenersRunInOrderAndCanAllBeRemoved) {
    Button& button = MakeButton("Play");
    std::vector<std::string> calls;
    button.AddListener([&] { calls.push_back("first"); });
    button.AddListener([&] { calls.push_back("second"); });
    button.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    button.RemoveAllListeners();
    EXPECT_EQ(button.listenerCount(), 0);
    button.Click();
    EXPECT_EQ(calls.size(), 2u);

    // Rebinding from inside a click (a pop-up reusing its buttons): the old listeners not yet
    // called are skipped and the new one waits for the next click.
    calls.clear();
    // This listener empties the list it is being called from and then adds to it, so Click has to
    // cope with the list changing under it. The first click gives "old" and skips "stale"; the
    // second finds "new" alone.
    button.AddListener([&] {
        calls.push_back("old");
        button.RemoveAllListeners();
        button.AddListener([&] { calls.push_back("new"); });
    });
    button.AddListener([&] { calls.push_back("stale"); });
    button.Click();
    button.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"old", "new"}));
}

TEST_F(WidgetTest, APointerReleasedOverThePressedButtonClicksIt) {
    Button& button = MakeButton("Play");
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    struct Case {
        const char* label;
        Vec2 down, up;
        int clicks;
    };
    // The button covers 100 by 50 window pixels around (270, 480), that is x 220 to 320 and y 455
    // to 505. So (230, 460) and (310, 500) lie just inside opposite corners, and (10, 10) is well
    // outside.
    const Case cases[] = {
        {"tap inside", kCentre, kCentre, 1},
        {"slide within", {230, 460}, {310, 500}, 1},
        {"press inside, release outside", kCentre, {10, 10}, 0},
        {"press outside, release inside", {10, 10}, kCentre, 0},
    };
    for (const auto& c : cases) {
        clicks = 0;
        Tap(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.label;
        // The pressed state ends with the release wherever that happens, so dragging off the
        // button does not leave it stuck down.
        EXPECT_FALSE(button.pressed()) << c.label;
    }
    // Press and release within one frame counts too.
    clicks = 0;
    // Both flags arrive in one pass, so the press has to be handled before the release; the other
    // way round, the release would find nothing pressed.
    UiEvents::Process(true, true, kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, TheInputPointerClicksButtonsThroughTheFrameLoop) {
    Button& button = MakeButton("Play");
    // A second, empty canvas is there from the start, because a pass run once per canvas could
    // deliver the same release twice.
    engine::GameObject& second = engine::GameObject::Create("SecondCanvas");
    second.AddComponent<engine::ui::Canvas>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    pointer().PointerDown(kCentre.x, kCentre.y);
    RunFrames(1);
    EXPECT_TRUE(button.pressed());
    EXPECT_EQ(clicks, 0);
    // Moves to x = 310, still inside the button's right edge at 320, so the release counts as a
    // click.
    pointer().PointerMove(kCentre.x + 40, kCentre.y);
    pointer().PointerUp();
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
    RunFrames(3);
    EXPECT_EQ(clicks, 1);  // one release, one click, whatever the number of canvases

    // The canvas that ran the pass is switched off: the other one runs it from then on; with the
    // first one back, the pass still runs once a frame.
    Button& other = MakeButton("Other", {0, 0}, &second);
    int otherClicks = 0;
    other.AddListener([&] { ++otherClicks; });
    // The second frame after the release gives a doubled click the chance to show up in the
    // counts.
    const auto tap = [&] {
        pointer().PointerDown(kCentre.x, kCentre.y);
        RunFrames(1);
        pointer().PointerUp();
        RunFrames(2);
    };
    // Switching off the first canvas also takes "Play" out of reach, so the tap lands on "Other",
    // which lies at the same place.
    canvas->SetEnabled(false);
    tap();
    EXPECT_EQ(otherClicks, 1);
    canvas->SetEnabled(true);
    tap();
    EXPECT_EQ(otherClicks, 2) << "the later canvas is drawn over the first";
    EXPECT_EQ(clicks, 1);
    second.SetActive(false);
    tap();
    EXPECT_EQ(clicks, 2) << "and the first runs the pass again";
}

TEST_F(WidgetTest, OnlyTheTopmostWidgetUnderThePointerTakesIt) {
    Button& back = MakeButton("Back");
    int backClicks = 0;
    back.AddListener([&] { ++backClicks; });

    // A full-screen panel drawn after the button blocks it...
    auto& panel = Widget("Panel", {0, 0}, {0, 0});
    panel.StretchToParent();
    panel.gameObject().AddComponent<Image>();
    Button& front = MakeButton("Front", {0, 0}, &panel.gameObject());
    int frontClicks = 0;
    front.AddListener([&] { ++frontClicks; });
    Tap(kCentre, kCentre);
    EXPECT_EQ(backClicks, 0);
    EXPECT_EQ(frontClicks, 1);
    Tap({20, 20}, {20, 20});  // the panel itself has no button: nothing
    EXPECT_EQ(backClicks + frontClicks, 1);

    struct Case {
        const char* label;
        std::function<void()> change;
        int back, front;
    };
    auto& group = panel.gameObject().AddComponent<CanvasGroup>();
    // The changes pile up, each starting from the state the last one left. The group stays not
    // interactable from the first entry on and the panel stays hidden from the third, so the last
    // entry tests the back button with nothing over it. Reordering the entries would change the
    // expected counts.
    const Case cases[] = {
        {"group not interactable: the panel still blocks", [&] { group.interactable = false; }, 0, 0},
        {"group lets the pointer through", [&] { group.blocksRaycasts = false; }, 1, 0},
        {"panel hidden",
         [&] {
             group.blocksRaycasts = true;
             panel.gameObject().SetActive(false);
         },
         1, 0},
        {"back button disabled", [&] { back.interactable = false; }, 0, 0},
    };
    for (const auto& c : cases) {
        backClicks = frontClicks = 0;
        c.change();
        Tap(kCentre, kCentre);
        EXPECT_EQ(backClicks, c.back) << c.label;
        EXPECT_EQ(frontClicks, c.front) << c.label;
    }
}

TEST_F(WidgetTest, EveryClickIsAnnouncedBeforeTheButtonsOwnListeners) {
    Button& play = MakeButton("Play");
    // "Quit" sits 300 canvas units higher, clear of "Play", since a later widget at the same place
    // would take the tap meant for it.
    Button& quit = MakeButton("Quit", {0, 300});
    std::vector<std::string> seen;
    play.AddListener([&] { seen.push_back("play listener"); });
    // Clicked belongs to the Button class rather than to one button, so a single subscription
    // hears both, including "Quit", which has no listener of its own.
    auto sub =
        Button::Clicked.Subscribe([&](Button& b) { seen.push_back("clicked " + b.gameObject().name()); });
    Tap(kCentre, kCentre);  // through the pointer pass
    quit.Click();           // as a key press would
    EXPECT_EQ(seen, (std::vector<std::string>{"clicked Play", "play listener", "clicked Quit"}));
}

TEST_F(WidgetTest, APointCatchesThePointerWhereAWidgetThatTakesItLies) {
    auto& plate = Widget("Plate", {0, 0}, {400, 200});
    plate.gameObject().AddComponent<Image>();
    auto& label = Widget("Label", {0, 400}, {400, 200});
    label.gameObject().AddComponent<Text>();  // labels let the pointer through
    auto& hole = Widget("Hole", {0, -400}, {400, 200});
    hole.gameObject().AddComponent<Image>().raycastTarget = false;
    struct Case {
        const char* label;
        Vec2 windowPoint;
        bool catches;
    };
    // Offsets of 400 canvas units become 200 pixels from the centre line at 480, with y flipped:
    // the label is centred at 280 and the hole at 680. Those two points do hit widgets, and it is
    // the widgets that let them through.
    for (const Case c : {Case{"on the plate", kCentre, true}, Case{"on the label", {270, 280}, false},
                         Case{"on the image that lets it through", {270, 680}, false},
                         Case{"on nothing", {20, 20}, false}}) {
        EXPECT_EQ(UiEvents::CatchesPointer(c.windowPoint), c.catches) << c.label;
    }
    plate.gameObject().SetActive(false);
    EXPECT_FALSE(UiEvents::CatchesPointer(kCentre)) << "a hidden widget catches nothing";
}

TEST_F(WidgetTest, AThrowingListenerIsLoggedAgainstItsButton) {
    Button& button = MakeButton("Broken");
    button.AddListener([] { throw std::runtime_error("listener failed"); });
    // The exception has to stop inside the click: if it left Tap, the test would end here, before
    // the log is read.
    Tap(kCentre, kCentre);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "listener failed"));
    ASSERT_FALSE(log().entries().empty());
    EXPECT_EQ(log().entries().back().context, "Broken");
}

TEST_F(WidgetTest, PressedAndDisabledButtonsTintTheirGraphic) {
    Button& button = MakeButton("Play");
    auto* image = button.GetComponent<Image>();
    image->SetColor({1.f, 0.5f, 0.f, 1.f});
    UiEvents::Process(true, false, kCentre);
    button.LateUpdate();
    std::vector<UiDrawItem> items;
    engine::ui::CollectDrawItems(540, 960, items);
    ASSERT_EQ(items.size(), 1u);
    // The pressed tint multiplies the image's colour by 0.78: red 1 gives 0.78 and green 0.5 gives
    // 0.39.
    EXPECT_NEAR(items[0].color.r, 0.78f, 1e-5f);
    EXPECT_NEAR(items[0].color.g, 0.39f, 1e-5f);
    // Released before it is disabled, so the half alpha below comes from the disabled state and
    // not from a press still held.
    UiEvents::Process(false, true, kCentre);
    button.interactable = false;
    button.LateUpdate();
    items.clear();
    engine::ui::CollectDrawItems(540, 960, items);
    EXPECT_NEAR(items[0].color.a, 0.5f, 1e-5f);
    EXPECT_EQ(image->color(), Color(1.f, 0.5f, 0.f, 1.f));  // the widget's own colour is untouched
}

TEST_F(WidgetTest, AButtonFollowsTheGroupsAboveItAsTheyComeGoMoveAndChange) {
    auto& outer = Widget("Outer", {0, 0}, {1080, 400});
    auto& inner = Widget("Inner", {0, 0}, {1080, 400}, &outer.gameObject());
    auto& elsewhere = Widget("Elsewhere", {0, 0}, {1080, 400});
    Button& button = MakeButton("Play", {0, 0}, &inner.gameObject());
    // Asked once before a group exists: an answer remembered from this call would be wrong as soon
    // as the group below is added.
    EXPECT_TRUE(button.IsInteractable());
    // A group added above after the button was first asked.
    auto& group = outer.gameObject().AddComponent<CanvasGroup>();
    group.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
    // A group that is switched off has no say, even though its interactable is still false.
    group.SetEnabled(false);
    EXPECT_TRUE(button.IsInteractable());
    group.SetEnabled(true);
    group.interactable = true;
    EXPECT_TRUE(button.IsInteractable());
    group.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
    // Moved out from under it, and back under it with its parent.
    button.transform().SetParent(&elsewhere.transform());
    EXPECT_TRUE(button.IsInteractable());
    button.transform().SetParent(&inner.transform());
    EXPECT_FALSE(button.IsInteractable());
    // The button's own parent stays the same here; an ancestor moves, and the answer has to follow
    // all the same.
    inner.transform().SetParent(&elsewhere.transform());
    EXPECT_TRUE(button.IsInteractable());
    inner.transform().SetParent(&outer.transform());
    EXPECT_FALSE(button.IsInteractable());
    // A group on the button's own object, and the blocking group destroyed.
    auto& own = button.gameObject().AddComponent<CanvasGroup>();
    // From here on the reference group points at a destroyed component and must not be used. The
    // new group on the button itself now decides, and it starts out interactable.
    engine::DestroyImmediate(&group);
    EXPECT_TRUE(button.IsInteractable());
    own.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
}

TEST_F(WidgetTest, DrawItemsAreInWindowPixelsInHierarchyOrderWithGroupAlpha) {
    auto& panel = Widget("Panel", {0, 0}, {1080, 400});
    panel.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    auto& bar = panel.gameObject().AddComponent<Image>();
    bar.SetColor({0.f, 0.f, 1.f, 0.8f});
    bar.SetFillMethod(Image::FillMethod::Horizontal);
    bar.SetFillAmount(0.3f);
    auto& label =
        Widget("Label", {0, 400}, {600, 100}, &panel.gameObject()).gameObject().AddComponent<Text>();
    label.SetText("Level 7");
    label.fontSize = 60;
    label.alignment = Text::Alignment::UpperLeft;
    // This widget is inactive and the next has no text, so four graphics under the panel's tree
    // give two items.
    Widget("Hidden", {0, 0}, {10, 10}, &panel.gameObject())
        .gameObject()
        .AddComponent<Image>()
        .gameObject()
        .SetActive(false);
    Widget("Empty", {0, 0}, {10, 10}, &panel.gameObject())
        .gameObject()
        .AddComponent<Text>();  // no text: nothing

    std::vector<UiDrawItem> items;
    engine::ui::CollectDrawItems(540, 960, items);
    ASSERT_EQ(items.size(), 2u);
    const UiDrawItem& quad = items[0];
    EXPECT_EQ(quad.kind, UiDrawItem::Quad);
    EXPECT_EQ(quad.rect, engine::Rect(0, 380, 540, 200));  // canvas 0..1080 x 760..1160, y flipped and halved
    // The image's alpha of 0.8 times the group's 0.5.
    EXPECT_NEAR(quad.color.a, 0.4f, 1e-5f);
    EXPECT_EQ(quad.fillMethod, static_cast<int>(engine::UiFillMethod::Horizontal));
    EXPECT_FLOAT_EQ(quad.fillAmount, 0.3f);
    const UiDrawItem& text = items[1];
    EXPECT_EQ(text.kind, UiDrawItem::Text);
    EXPECT_EQ(text.text, "Level 7");
    EXPECT_EQ(text.fontSizePx, 30);
    EXPECT_EQ(text.alignment, static_cast<int>(engine::TextAlignment::UpperLeft));
    // The label spans canvas x 240 to 840 and y 1310 to 1410. Halved, that is 120 to 420 and 655
    // to 705, and the flip puts its top at 960 - 705 = 255.
    EXPECT_EQ(text.rect, engine::Rect(120, 255, 300, 50));
    EXPECT_LT(quad.order, text.order);

    // A second canvas sorted behind the first is drawn first.
    auto& back = engine::GameObject::Create("BackCanvas");
    back.AddComponent<engine::ui::Canvas>().sortingOrder = -1;
    Widget("Backdrop", {0, 0}, {100, 100}, &back).gameObject().AddComponent<Image>();
    items.clear();
    engine::ui::CollectDrawItems(540, 960, items);
    ASSERT_EQ(items.size(), 3u);
    // The backdrop is 100 canvas units wide, so 50 pixels in first place identifies it: the
    // sorting order outranks the order of creation.
    EXPECT_EQ(items[0].rect.width, 50.f);
}

TEST_F(WidgetTest, SlidersClampTheirValueAndDriveTheirFill) {
    auto& rt = Widget("Progress", {0, 0}, {800, 40});
    auto& slider = rt.gameObject().AddComponent<Slider>();
    auto& fill = Widget("Fill", {0, 0}, {0, 0}, &rt.gameObject());
    fill.StretchToParent();
    auto& fillImage = fill.gameObject().AddComponent<Image>();
    slider.SetFillImage(&fillImage);
    slider.SetFillRect(&fill);
    std::vector<float> changes;
    auto sub = slider.onValueChanged.Subscribe([&](float v) { changes.push_back(v); });

    struct Case {
        float in, out;
    };
    // 0.5 comes twice to show that an unchanged value is not announced, while 1.7 is cut to 1 and
    // -3 to 0. Four calls therefore give three changes, reported with the clamped values.
    const Case cases[] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {1.7f, 1.f}, {-3.f, 0.f}};
    for (const auto& c : cases) {
        slider.SetValue(c.in);
        EXPECT_FLOAT_EQ(slider.value(), c.out);
        EXPECT_FLOAT_EQ(fillImage.fillAmount(), c.out);
        EXPECT_FLOAT_EQ(fill.anchorMax().x, c.out);
    }
    EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.f, 0.f}));  // repeated values raise nothing
    EXPECT_EQ(fillImage.fillMethod(), Image::FillMethod::Horizontal);
    // NaN compares false with both limits, so an ordinary clamp would let it through. It is met
    // with a warning, and the value is still the 0 left by the last case.
    slider.SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider.value(), 0.f);
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "NaN"));
}

// A headless engine as the game runs it (the picture's own work skipped): no button works out its
// tint each frame, and pressing, clicking and the groups that lock a button are as ever.
using HeadlessButtonTest = testing_support::Reconfigured<WidgetTest, testing_support::WithoutHeadlessEffects>;

TEST_F(HeadlessButtonTest, ButtonsAreNotTintedEachFrameYetPressAndClickAsEver) {
    Button& button = MakeButton("Play");
    auto* image = button.GetComponent<Image>();
    const Color untinted = image->tint();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    pointer().PointerDown(kCentre.x, kCentre.y);
    RunFrames(1);
    EXPECT_TRUE(button.pressed());
    EXPECT_EQ(image->tint(), untinted) << "no LateUpdate tints it pressed";
    pointer().PointerUp();
    RunFrames(1);
    EXPECT_EQ(clicks, 1);

    // The group sits on the button's own object. The same input clicked a moment ago and now does
    // not, so the lock works in the click path and does not depend on the tinting that is skipped
    // here.
    auto& group = button.gameObject().AddComponent<CanvasGroup>();
    group.interactable = false;
    pointer().PointerDown(kCentre.x, kCentre.y);
    RunFrames(1);
    pointer().PointerUp();
    RunFrames(1);
    EXPECT_EQ(clicks, 1) << "a group that is not interactable still locks it";
    EXPECT_FALSE(button.IsInteractable());
}

}  // namespace
