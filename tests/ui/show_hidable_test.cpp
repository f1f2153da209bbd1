// Show/hide panels: the state table with and without an animator, refusals, completion timing
// to the frame, companion objects and a hide during a show.
#include <gmock/gmock.h>

#include <optional>

#include "engine/core/errors.h"
#include "engine/core/lifetime.h"
#include "game/timing/late_call.h"
#include "tests/ui/ui_fixture.h"

namespace {

using testing::ElementsAre;
using ui_test::ProbePanel;

// Drives a ProbePanel through its four states and compares the states, the events and the order of
// the callbacks. Most tests count frames at 60 per second, where the show of 0.5 s takes 30 frames
// and the hide of 0.3 s takes 18; the numbers passed to RunFrames are chosen to fall inside or
// past these spans.
class ShowHidableTest : public ui_test::PanelTest {
  protected:
    /// Puts `panel` into `state` the way the game gets there.
    void Reach(ShowHidable& panel, ShowState state) {
        switch (state) {
            case ShowState::Hide:
                break;
            case ShowState::ShowAnimation:
                panel.Show(true);
                break;
            case ShowState::Show:
                panel.Show(false);
                break;
            case ShowState::HideAnimation:
                // The immediate show saves running the frames of an animated one before the hide
                // can start from Show.
                panel.Show(false);
                panel.Hide(true);
                break;
        }
        // A failing ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(panel.CurrentShowState(), state);
    }
};

TEST_F(ShowHidableTest, EveryTransitionOfTheStateTableWithAndWithoutAnAnimator) {
    enum class Op { ShowAnimated, ShowAtOnce, HideAnimated, HideAtOnce };
    struct Case {
        ShowState from;
        Op op;
        bool animator;
        std::optional<ShowState> to;  ///< nullopt: refused
        bool active;
        // What the operation itself causes, without the events of getting to `from`.
        std::vector<std::string> events;
    };
    using S = ShowState;
    // An immediate change still passes through the animated state, so Show(false) from Hide
    // reports "-> ShowAnimation" and then "-> Show". "showing" comes before the first state
    // change, and "hidden" comes just before "-> Hide", at the end of a hide. An animated hide
    // that is asked for again while it runs is accepted and reports nothing.
    const std::vector<Case> cases = {
        {S::Hide, Op::ShowAnimated, true, S::ShowAnimation, true, {"showing", "-> ShowAnimation"}},
        {S::Hide, Op::ShowAtOnce, true, S::Show, true, {"showing", "-> ShowAnimation", "-> Show"}},
        {S::Hide, Op::ShowAnimated, false, S::Show, true, {"showing", "-> ShowAnimation", "-> Show"}},
        {S::Hide, Op::HideAnimated, true, std::nullopt, false, {}},
        {S::Hide, Op::HideAtOnce, false, std::nullopt, false, {}},
        {S::ShowAnimation, Op::ShowAnimated, true, std::nullopt, true, {}},
        {S::ShowAnimation, Op::ShowAtOnce, true, std::nullopt, true, {}},
        {S::ShowAnimation, Op::HideAnimated, true, S::HideAnimation, true, {"-> HideAnimation"}},
        {S::ShowAnimation, Op::HideAtOnce, true, S::Hide, false, {"-> HideAnimation", "hidden", "-> Hide"}},
        {S::Show, Op::ShowAnimated, true, std::nullopt, true, {}},
        {S::Show, Op::ShowAtOnce, false, std::nullopt, true, {}},
        {S::Show, Op::HideAnimated, true, S::HideAnimation, true, {"-> HideAnimation"}},
        {S::Show, Op::HideAtOnce, true, S::Hide, false, {"-> HideAnimation", "hidden", "-> Hide"}},
        {S::Show, Op::HideAnimated, false, S::Hide, false, {"-> HideAnimation", "hidden", "-> Hide"}},
        // The object stays active through its hide, so a show is still refused.
        {S::HideAnimation, Op::ShowAnimated, true, std::nullopt, true, {}},
        {S::HideAnimation, Op::ShowAtOnce, true, std::nullopt, true, {}},
        {S::HideAnimation, Op::HideAnimated, true, S::HideAnimation, true, {}},
        {S::HideAnimation, Op::HideAtOnce, true, S::Hide, false, {"hidden", "-> Hide"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n << ": from " << quillo::foundation::ToString(c.from)
                                        << (c.animator ? " with" : " without") << " an animator");
        // The counter goes up here, before rows can be skipped, so the case number in a failure
        // message matches the row in the table, counted from 0.
        ProbePanel& panel = MakePanel("Panel" + std::to_string(n++), c.animator);
        // Reaching the animated states needs the animator.
        if (!c.animator && (c.from == ShowState::ShowAnimation || c.from == ShowState::HideAnimation))
            continue;
        Reach(panel, c.from);
        // Created after Reach so that it records the operation alone.
        Events events(panel);
        bool refused = false;
        try {
            switch (c.op) {
                case Op::ShowAnimated:
                    panel.Show(true);
                    break;
                case Op::ShowAtOnce:
                    panel.Show(false);
                    break;
                case Op::HideAnimated:
                    panel.Hide(true);
                    break;
                case Op::HideAtOnce:
                    panel.Hide(false);
                    break;
            }
        } catch (const engine::InvalidOperationError&) {
            refused = true;
        }
        EXPECT_EQ(refused, !c.to.has_value());
        EXPECT_EQ(panel.CurrentShowState(), c.to.value_or(c.from)) << "a refusal leaves the state as it was";
        // Showing follows the active object and not the state: in HideAnimation it is still true,
        // which is why a show is refused there.
        EXPECT_EQ(panel.Showing(), c.active);
        EXPECT_EQ(panel.gameObject().activeSelf(), c.active);
        // A refused operation has an empty list in the table, so this also checks that it
        // announced nothing before it threw.
        EXPECT_EQ(events.Take(), c.events);
    }
}

TEST_F(ShowHidableTest, AnImmediateShowHasRunEverythingBeforeItReturns) {
    std::vector<std::string> calls;
    ProbePanel& panel = MakePanel("Panel", true);
    // The probe's own hooks, the event and the completion callback write to one list, which makes
    // their order relative to each other visible.
    panel.calls = &calls;
    auto sub = panel.ShowStateChanged.Subscribe([&](IShowHideable& sender, bool showing) {
        EXPECT_EQ(&sender, static_cast<IShowHideable*>(&panel));
        calls.push_back(showing ? "ShowStateChanged(true)" : "ShowStateChanged(false)");
    });
    // The callback comes last, after the event and the panel's own hook, so a caller finds the
    // panel fully shown when it runs.
    panel.Show(false, [&] { calls.push_back("completed"); });
    EXPECT_THAT(calls, ElementsAre("ShowStateChanged(true)", "OnShowCompleted", "completed"));
    EXPECT_TRUE(panel.gameObject().activeSelf());
    EXPECT_EQ(panel.CurrentShowState(), ShowState::Show);
}

TEST_F(ShowHidableTest, AnAnimatedShowCompletesInTheFirstFrameItsStateReachesTheEnd) {
    std::vector<std::string> calls;
    ProbePanel& panel = MakePanel("Panel", true);
    panel.calls = &calls;
    std::uint64_t completedIn = 0;
    const std::uint64_t shownIn = Frame();
    panel.Show(true, [&] {
        calls.push_back("completed");
        completedIn = Frame();
        // The state has already changed when the callback runs, so the callback may act on a panel
        // that counts as shown.
        EXPECT_EQ(panel.CurrentShowState(), ShowState::Show);
    });
    // The first frame whose normalized time of "Show" is at least 0.99.
    std::uint64_t endFrame = 0;
    // Finds the end frame from the animator alone, to compare it with the frame the callback
    // noted. 0.99 of 0.5 s is 0.495 s: frame 29 is at about 0.483 s and falls short, frame 30 is
    // at 0.5 s.
    while (endFrame == 0) {
        RunFrames(1);
        const auto info = panel.anim->GetCurrentAnimatorStateInfo(0);
        ASSERT_TRUE(info.IsName("Show"));
        if (info.normalizedTime >= 0.99f) {
            endFrame = Frame();
        } else {
            EXPECT_EQ(panel.CurrentShowState(), ShowState::ShowAnimation) << Frame();
            EXPECT_TRUE(calls.empty());
        }
    }
    EXPECT_EQ(endFrame - shownIn, 30u) << "0.5 s at 60 frames per second";
    EXPECT_EQ(completedIn, endFrame);
    EXPECT_THAT(calls, ElementsAre("OnShowCompleted", "completed"));
    // Twice the length of the show, to catch a watcher that would report the end again.
    RunFrames(60);
    EXPECT_EQ(calls.size(), 2u) << "once";
}

TEST_F(ShowHidableTest,
       AnAnimatedHideKeepsTheObjectActiveUntilItsLastFrameAndDeactivatesItBeforeTheCallback) {
    std::vector<std::string> calls;
    ProbePanel& panel = MakePanel("Panel", true);
    panel.calls = &calls;
    panel.Show(false);
    // Drops the "OnShowCompleted" of the immediate show, so the list holds the hide alone.
    calls.clear();
    const std::uint64_t hiddenIn = Frame();
    std::uint64_t completedIn = 0;
    panel.Hide(true, [&] {
        calls.push_back("completed");
        completedIn = Frame();
        EXPECT_FALSE(panel.gameObject().activeSelf()) << "deactivated before the callback";
    });
    // After 17 frames about 0.283 s of 0.3 s have passed, a normalized time of 0.94, so the panel
    // must still be active and hiding.
    for (int i = 0; i < 17; ++i) {
        RunFrames(1);
        EXPECT_TRUE(panel.gameObject().activeSelf());
        EXPECT_EQ(panel.CurrentShowState(), ShowState::HideAnimation);
    }
    RunFrames(1);
    EXPECT_EQ(completedIn - hiddenIn, 18u) << "0.3 s: 0.99 of it is reached in frame 18";
    EXPECT_EQ(panel.CurrentShowState(), ShowState::Hide);
    EXPECT_THAT(calls, ElementsAre("OnHideCompleted", "completed"));
    // The watcher is looked for one frame after the hide has completed, not in the completing
    // frame itself.
    RunFrames(1);
    EXPECT_EQ(panel.GetComponent<LateCall>(), nullptr) << "the watcher is gone";
}

TEST_F(ShowHidableTest, CompanionObjectsFollowThePanelAndDestroyedOnesAreSkipped) {
    ProbePanel& panel = MakePanel("Panel", true);
    engine::GameObject& first = engine::GameObject::Create("Shadow");
    engine::GameObject& second = engine::GameObject::Create("Badge");
    // Both start switched off, so finding them active after the first step proves that the panel
    // switched them on.
    first.SetActive(false);
    second.SetActive(false);
    panel.dependObjects = {&first, &second};

    struct Step {
        const char* label;
        std::function<void()> act;
        int frames;
        bool active;
    };
    // The steps build on each other and must stay in this order. The hide takes 18 frames: 5 leave
    // it running, and 20 more finish it. The last step cuts off a show that is one frame old.
    const Step steps[] = {
        {"immediate show", [&] { panel.Show(false); }, 0, true},
        {"animated hide, running", [&] { panel.Hide(true); }, 5, true},
        {"animated hide, done", [] {}, 20, false},
        {"animated show, running", [&] { panel.Show(true); }, 1, true},
        {"immediate hide", [&] { panel.Hide(false); }, 0, false},
    };
    for (const Step& s : steps) {
        s.act();
        RunFrames(s.frames);
        EXPECT_EQ(first.activeSelf(), s.active) << s.label;
        EXPECT_EQ(second.activeSelf(), s.active) << s.label;
    }
    panel.Show(false);
    // The panel still lists the destroyed object. The hide below has to pass over it and go on to
    // the second one, which stands after it in the list.
    engine::DestroyImmediate(first);
    panel.Hide(false);
    EXPECT_FALSE(second.activeSelf());
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

TEST_F(ShowHidableTest, AHideDuringAShowWinsAndTheShowsCallbackNeverRuns) {
    ProbePanel& panel = MakePanel("Panel", true);
    int shown = 0, hidden = 0;
    panel.Show(true, [&] { ++shown; });
    // 10 of the 30 frames, so the hide comes in the middle of the show.
    RunFrames(10);
    panel.Hide(true, [&] { ++hidden; });
    EXPECT_EQ(panel.CurrentShowState(), ShowState::HideAnimation);
    // Enough for the 18 frames of the hide, and also past frame 30, when the abandoned show would
    // have called back.
    RunFrames(40);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(panel.CurrentShowState(), ShowState::Hide);
    // Shown again, only the new show's callback runs; no watcher is left over from the old one.
    RunFrames(1);
    EXPECT_TRUE(panel.gameObject().GetComponents<LateCall>().empty());
    int again = 0;
    // A leftover watcher from the first show could complete along with this one and would raise
    // `shown` to 1.
    panel.Show(true, [&] { ++again; });
    RunFrames(40);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(shown, 0);
}

TEST_F(ShowHidableTest, DisablingOnlyThePanelComponentSwitchesTheCompanionsOffButTheShowStillFinishes) {
    ProbePanel& panel = MakePanel("Panel", true);
    engine::GameObject& companion = engine::GameObject::Create("Badge");
    panel.dependObjects = {&companion};
    int completed = 0;
    panel.Show(true, [&] { ++completed; });
    RunFrames(5);
    // Disables the component while its object stays active, which sets this apart from hiding the
    // panel. The companions follow the component and go off at once.
    panel.SetEnabled(false);
    EXPECT_FALSE(companion.activeSelf());
    RunFrames(40);
    EXPECT_EQ(completed, 1) << "the watcher lives on the active object";
    EXPECT_EQ(panel.CurrentShowState(), ShowState::Show);
}

TEST_F(ShowHidableTest, APanelPlacedActiveStartsInHideButShowingSoItCanOnlyBeHidden) {
    ProbePanel& panel = MakePanel("Placed", true);
    // Activated directly and not through Show, so the state keeps its starting value Hide while
    // the object is already on.
    panel.gameObject().SetActive(true);
    EXPECT_TRUE(panel.Showing());
    EXPECT_EQ(panel.CurrentShowState(), ShowState::Hide);
    // The refusal depends on the active object, not on the state; going by the state alone, a show
    // from Hide would be allowed.
    EXPECT_THROW(panel.Show(false), engine::InvalidOperationError);
    Events events(panel);
    panel.Hide(false);
    EXPECT_FALSE(panel.Showing());
    // Like any hide it passes through HideAnimation; the object goes off at the end.
    EXPECT_THAT(events.Take(), ElementsAre("-> HideAnimation", "hidden", "-> Hide"));
}

TEST_F(ShowHidableTest, AnAnimatorWithoutTheAwaitedStateNeverCompletesTheTransition) {
    ProbePanel& panel = MakePanel("Panel", false);
    // Attached by hand because the panel needs an animator for Show(true) to wait on, but one in
    // which the state "Show" cannot be found.
    panel.anim = &panel.gameObject().AddComponent<engine::ui::Animator>();  // no states at all
    int completed = 0;
    panel.Show(true, [&] { ++completed; });
    // 2 s, four times the usual show. Nothing ends the wait by time, so a panel set up this way
    // stays in ShowAnimation and its callback does not run; the warning in the log is the sign to
    // look for.
    RunFrames(120);
    EXPECT_EQ(panel.CurrentShowState(), ShowState::ShowAnimation);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "no state"));
}

}  // namespace
