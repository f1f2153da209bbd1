/*
 * Checks when a delayed call tests its condition, when its callback runs and what is removed
 * afterwards. Create attaches the component to a given live object or to an object of its own,
 * Call hands over condition and callback, and stepping frames drives the rest. Conditions are
 * mostly frame numbers taken relative to the current frame, so a test can name the exact frame a
 * callback is due. Refs to component and carrier are taken before Call, because they can still be
 * asked once the objects are gone.
 */
#include "game/timing/late_call.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "tests/timing/timing_fixture.h"

namespace {

using timing_test::Probe;

class LateCallTest : public timing_test::TimingTest {
  protected:
    /// A condition that first holds in frame `frame`.
    static LateCall::Condition FromFrame(std::uint64_t frame) {
        // With >= the condition stays true after its frame, so a call that was only postponed
        // would still fire later and be counted.
        return [frame] { return engine::Time::frameCount() >= frame; };
    }
};

TEST_F(LateCallTest, AConditionAlreadyTrueRunsBeforeCallReturnsAndIsRemovedAtTheEndOfTheFrame) {
    engine::GameObject& host = engine::GameObject::Create("Panel");
    Probe& probe = host.AddComponent<Probe>();
    int calls = 0;
    std::optional<int> callsWhenCallReturned;
    std::optional<bool> attachedInLateUpdate;
    probe.onUpdate = [&] {
        // The optional doubles as a once-only guard: without it each of the later frames would
        // create another call and raise the count above 1.
        if (callsWhenCallReturned) return;
        LateCall::Create(&host).Call([] { return true; }, [&] { ++calls; });
        callsWhenCallReturned = calls;
    };
    probe.onLateUpdate = [&] {
        if (!attachedInLateUpdate) attachedInLateUpdate = host.GetComponent<LateCall>() != nullptr;
    };
    RunFrames(1);
    EXPECT_EQ(callsWhenCallReturned, 1);
    EXPECT_EQ(attachedInLateUpdate, true) << "removal is deferred to the end of the frame";
    EXPECT_EQ(host.GetComponent<LateCall>(), nullptr);
    RunFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(LateCallTest, TheCallbackRunsInTheFrameTheConditionFirstHolds) {
    const std::uint64_t due = Frame() + 5;
    std::uint64_t calledIn = 0;
    LateCall::Create(nullptr).Call(FromFrame(due), [&] { calledIn = Frame(); });
    RunFrames(10);
    EXPECT_EQ(calledIn, due);

    // A delay: the engine clock strictly past a target read once when the call is set up.
    const double target = engine::Time::time() + 0.5;
    std::optional<double> calledAt;
    LateCall::Create(nullptr).Call([target] { return engine::Time::time() > target; },
                                   [&] { calledAt = engine::Time::time(); });
    // Four frames bring the clock to 0.4 s past the start, short of the 0.5 s target. Three more
    // reach 0.7 s, and the call must come at most one 0.1 s frame after the target.
    RunFrames(4);
    EXPECT_FALSE(calledAt);
    RunFrames(3);
    ASSERT_TRUE(calledAt);
    EXPECT_GT(*calledAt, target);
    EXPECT_LE(*calledAt, target + 0.1 + 1e-9);
}

TEST_F(LateCallTest, CompletionRemovesTheOwnObjectOrOnlyTheComponent) {
    struct Case {
        const char* name;
        enum class Host { None, Destroyed, Live } host;
        bool withCallback;
    };
    const Case cases[] = {
        {"no object", Case::Host::None, true},
        {"destroyed object", Case::Host::Destroyed, true},
        {"live object", Case::Host::Live, true},
        {"live object, no callback", Case::Host::Live, false},
        {"no object, no callback", Case::Host::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* given = nullptr;
        engine::Ref<engine::GameObject> host;
        if (c.host != Case::Host::None) {
            engine::GameObject& made = engine::GameObject::Create("Host");
            host = engine::Ref<engine::GameObject>(made);
            given = &made;
            if (c.host == Case::Host::Destroyed) {
                engine::DestroyImmediate(made);
                // The pointer is read again through the Ref, since the old one dangles after the
                // destroy. Create must then behave as it does with no host and make an object
                // named "LateCall".
                given = host.get();
            }
        }
        LateCall& lateCall = LateCall::Create(given);
        const engine::Ref<LateCall> component(lateCall);
        const engine::Ref<engine::GameObject> carrier(lateCall.gameObject());
        const bool ownObject = c.host != Case::Host::Live;
        EXPECT_EQ(carrier->name(), ownObject ? "LateCall" : "Host");
        int calls = 0;
        LateCall::Action onFinished = nullptr;
        if (c.withCallback) onFinished = [&] { ++calls; };
        // Due in the second of the four frames, which leaves time for the deferred removal. The
        // cases without a callback must be removed just the same.
        lateCall.Call(FromFrame(Frame() + 2), onFinished);
        RunFrames(4);
        EXPECT_EQ(calls, c.withCallback ? 1 : 0);
        EXPECT_FALSE(component);
        EXPECT_EQ(static_cast<bool>(carrier), !ownObject) << "an existing host stays";
        if (host) engine::DestroyImmediate(host.get());
    }
}

TEST_F(LateCallTest, CancelRemovesWithoutTheCallback) {
    for (const bool onExistingObject : {false, true}) {
        SCOPED_TRACE(onExistingObject ? "existing object" : "own object");
        engine::GameObject* given = onExistingObject ? &engine::GameObject::Create("Host") : nullptr;
        LateCall& lateCall = LateCall::Create(given);
        const engine::Ref<LateCall> component(lateCall);
        const engine::Ref<engine::GameObject> carrier(lateCall.gameObject());
        int calls = 0;
        lateCall.Call(FromFrame(Frame() + 2), [&] { ++calls; });
        RunFrames(1);
        lateCall.Cancel();
        // The cancel comes one frame before the condition would hold, and these frames run well
        // past it, so a call that survived would show.
        RunFrames(5);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(component);
        EXPECT_EQ(static_cast<bool>(carrier), onExistingObject);
        if (carrier) engine::DestroyImmediate(carrier.get());
    }
}

TEST_F(LateCallTest, ADeactivatedHostNeverRunsTheCallback) {
    engine::GameObject& host = engine::GameObject::Create("Panel");
    int calls = 0;
    LateCall::Create(&host).Call(FromFrame(Frame() + 3), [&] { ++calls; });
    RunFrames(1);
    host.SetActive(false);
    RunFrames(5);
    // The due frame passes while the host is inactive. The condition still holds on reactivation,
    // so this tells a call that is dropped for good from one that is merely paused.
    host.SetActive(true);
    RunFrames(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(LateCallTest, AMissingConditionRunsNothingAndStaysAttached) {
    engine::GameObject& host = engine::GameObject::Create("Panel");
    int calls = 0;
    LateCall::Create(&host).Call(nullptr, [&] { ++calls; });
    RunFrames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_NE(host.GetComponent<LateCall>(), nullptr);
    // A null condition is tolerated silently here: no error is logged and the component is not
    // removed.
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
