// The shared pop-up: binding and re-binding its view model, the two ready forms, the order of a
// button press and "Too Many Buttons".
#include "game/shell/pop_up_panel.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "engine/core/errors.h"
#include "engine/ui/button.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tap.h"
#include "tests/ui/ui_fixture.h"

namespace {

using testing::ElementsAre;

// Builds pop-ups from real widgets and hands them to the panel through its fields, so the tests
// read back what the panel wrote into texts and buttons. Buttons are pressed in two ways: a
// synthetic tap goes through layout and input and takes effect in the next frame, while Click runs
// the listeners on the spot.
class PopUpPanelTest : public ui_test::PanelTest {
  protected:
    /// A pop-up with `buttons` button widgets (each labelled by a text on a child), animated.
    PopUpPanel& MakePopUp(int buttons) {
        PopUpPanel& popUp = MakePanel<PopUpPanel>("PopUp", true);
        engine::GameObject& root = popUp.gameObject();
        popUp._titleTxt = &Child(root, "Title", {0, 300}, {800, 100}).AddComponent<engine::ui::Text>();
        popUp._messageTxt = &Child(root, "Message", {0, 100}, {800, 200}).AddComponent<engine::ui::Text>();
        engine::GameObject& row = Child(root, "Buttons", {0, -300}, {800, 150});
        // The buttons are all created at the same position; this layout is what puts them next to
        // each other.
        row.AddComponent<engine::ui::HorizontalLayout>();
        for (int i = 0; i < buttons; ++i) {
            engine::GameObject& b = Child(row, "Button" + std::to_string(i), {0, 0}, {200, 150});
            b.AddComponent<engine::ui::Image>();
            auto& button = b.AddComponent<engine::ui::Button>();
            // The text "old" marks a widget that has not been bound yet, so a label that was not
            // written stands out.
            Child(b, "Label", {0, 0}, {200, 150}).AddComponent<engine::ui::Text>().SetText("old");
            popUp._buttons.emplace_back(&button);
        }
        return popUp;
    }
    static engine::GameObject& Child(engine::GameObject& parent, const std::string& name, engine::Vec2 at,
                                     engine::Vec2 size) {
        engine::GameObject& go = engine::GameObject::Create(name, &parent.transform());
        auto& rt = go.AddComponent<engine::ui::RectTransform>();
        rt.SetAnchoredPosition(at);
        rt.SetSizeDelta(size);
        return go;
    }
    // The argument `true` takes in inactive objects too, as labels are also read while the pop-up
    // is hidden. The result is dereferenced unchecked, which relies on MakePopUp giving each
    // button a text.
    static std::string Label(const engine::ui::Button& b) {
        return b.GetComponentInChildren<engine::ui::Text>(true)->text();
    }
    // Reads each button's own active flag, in widget order, so the answer does not depend on
    // whether the pop-up itself is showing.
    static std::vector<bool> Visible(const PopUpPanel& p) {
        std::vector<bool> v;
        for (const auto& b : p._buttons)
            v.push_back(b->gameObject().activeSelf());
        return v;
    }
};

TEST_F(PopUpPanelTest, AnInfoBoxShowsOneOkButtonThatOnlyClosesIt) {
    PopUpPanel& popUp = MakePopUp(3);
    popUp.ShowAsInfo("Locked!", "You have Reach Level 5");
    EXPECT_EQ(popUp.CurrentShowState(), ShowState::ShowAnimation) << "shown with its animation";
    EXPECT_EQ(popUp._titleTxt->text(), "Locked!");
    EXPECT_EQ(popUp._messageTxt->text(), "You have Reach Level 5");
    EXPECT_THAT(Visible(popUp), ElementsAre(true, false, false));
    EXPECT_EQ(Label(*popUp._buttons[0]), "Ok");
    ASSERT_EQ(popUp.MViewModel().Buttons.size(), 1u);
    // 40 frames outlast the show animation, so the tap below meets a pop-up at rest.
    RunFrames(40);
    ASSERT_TRUE(engine::ui::TapButton(engine::CurrentInput().synthetic(), *popUp._buttons[0]));
    RunFrames(1);
    EXPECT_EQ(popUp.CurrentShowState(), ShowState::HideAnimation);
    RunFrames(30);
    EXPECT_FALSE(popUp.Showing());

    int closed = 0;
    popUp.ShowAsInfo("Saved", "", [&] { ++closed; });
    // Clicked while the show animation is still running: a hide is allowed in that state, so the
    // callback runs at once.
    popUp._buttons[0]->Click();
    EXPECT_EQ(closed, 1);
}

TEST_F(PopUpPanelTest, AConfirmationHasNoThenYesAndAPressStartsTheHideThenCallsBackInTheSameFrame) {
    PopUpPanel& popUp = MakePopUp(3);
    std::vector<std::string> calls;
    // The callback notes the state it finds. "HideAnimation" in the entry proves that the hide
    // began before the callback was called.
    popUp.ShowAsConfirmation("Restart?", "Your score goes back to 0.", [&](bool yes) {
        calls.push_back(std::string(yes ? "yes" : "no") + " in frame " + std::to_string(Frame()) + " while " +
                        quillo::foundation::ToString(popUp.CurrentShowState()));
    });
    EXPECT_THAT(Visible(popUp), ElementsAre(true, true, false));
    EXPECT_EQ(Label(*popUp._buttons[0]), "No");
    EXPECT_EQ(Label(*popUp._buttons[1]), "Yes");
    // The two shown buttons are laid out side by side at once, so they can be tapped now.
    const auto no = engine::ui::WindowCenterOf(*popUp._buttons[0]->GetComponent<engine::ui::RectTransform>());
    const auto yes =
        engine::ui::WindowCenterOf(*popUp._buttons[1]->GetComponent<engine::ui::RectTransform>());
    ASSERT_TRUE(no && yes);
    EXPECT_LT(no->x, yes->x);
    EXPECT_FLOAT_EQ(no->y, yes->y);
    RunFrames(40);
    ASSERT_TRUE(engine::ui::TapButton(engine::CurrentInput().synthetic(), *popUp._buttons[1]));
    RunFrames(1);
    // Frame() still gives the frame that handled the tap, so an entry with that number means the
    // callback was not put off to a later frame.
    EXPECT_THAT(calls, ElementsAre("yes in frame " + std::to_string(Frame()) + " while HideAnimation"));
}

TEST_F(PopUpPanelTest, RebindingReplacesTheListenersSoAButtonNeverCallsAnOldCallback) {
    PopUpPanel& popUp = MakePopUp(2);
    std::vector<std::string> calls;
    popUp.ShowAsConfirmation("First", "", [&](bool v) { calls.push_back(v ? "first yes" : "first no"); });
    // Needed before the next form, since showing a pop-up that is still visible is refused.
    popUp.Hide(false);
    popUp.ShowAsInfo("Second", "", [&] { calls.push_back("second ok"); });
    // One and not two: binding "Second" removed the listener of "First" from this widget before
    // adding its own.
    EXPECT_EQ(popUp._buttons[0]->listenerCount(), 1);
    EXPECT_EQ(popUp._buttons[1]->listenerCount(), 1) << "the hidden widget keeps its last listener";
    EXPECT_FALSE(popUp._buttons[1]->gameObject().activeSelf());
    popUp._buttons[0]->Click();
    EXPECT_THAT(calls, ElementsAre("second ok"));
    // The click only started the animated hide; this ends it at once, so that the Show further
    // down is not refused.
    popUp.Hide(false);

    // A plain view model: any callback may be empty, and its buttons keep the given order.
    popUp.SetMViewModel({"T", "M", {{"A", nullptr}, {"B", [&] { calls.push_back("B"); }}}});
    EXPECT_EQ(Label(*popUp._buttons[0]), "A");
    EXPECT_EQ(Label(*popUp._buttons[1]), "B");
    popUp.Show(false);
    popUp._buttons[0]->Click();
    // A button with an empty callback still closes the pop-up; the count below stays at 1, the
    // earlier "second ok".
    EXPECT_EQ(popUp.CurrentShowState(), ShowState::HideAnimation);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PopUpPanelTest, MoreButtonsThanWidgetsFailsWithTooManyButtonsAndChangesNothing) {
    PopUpPanel& popUp = MakePopUp(1);
    popUp.ShowAsInfo("Kept", "kept message");
    popUp.Hide(false);
    int called = 0;
    try {
        // A confirmation needs two buttons and there is one widget. The count has to be checked
        // before the first write, or the title would already read "Lost" when the error comes.
        popUp.ShowAsConfirmation("Lost", "lost", [&](bool) { ++called; });
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Too Many Buttons");
    }
    EXPECT_FALSE(popUp.Showing()) << "not shown";
    EXPECT_EQ(popUp._titleTxt->text(), "Kept");
    EXPECT_EQ(popUp.MViewModel().Title, "Kept");
    EXPECT_EQ(Label(*popUp._buttons[0]), "Ok");
    // The old listener is still there; on a hidden pop-up its hide is refused before any callback.
    EXPECT_THROW(popUp._buttons[0]->Click(), engine::InvalidOperationError);
    // Covers both the failed form and the click: neither reached the callback of the confirmation.
    EXPECT_EQ(called, 0);
}

TEST_F(PopUpPanelTest, AFormShownWhileVisibleBindsItsContentThenTheShowIsRefused) {
    PopUpPanel& popUp = MakePopUp(2);
    popUp.ShowAsInfo("One", "first");
    // Binding comes before the show, so unlike with too many buttons the new content stays in
    // place although the call throws. A caller that catches the error is left with "Two" on the
    // screen.
    EXPECT_THROW(popUp.ShowAsConfirmation("Two", "second"), engine::InvalidOperationError);
    EXPECT_EQ(popUp._titleTxt->text(), "Two");
    EXPECT_THAT(Visible(popUp), ElementsAre(true, true));
    EXPECT_EQ(popUp.CurrentShowState(), ShowState::ShowAnimation) << "the first show goes on";
}

}  // namespace
