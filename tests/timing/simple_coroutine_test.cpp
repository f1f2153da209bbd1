/*
 * Exercises SimpleCoroutine on frames of exactly 0.1 s, so that expected values and frame numbers
 * can be worked out by hand. A test starts an operation on a runner, advances the engine with
 * RunFrames or RunUntil, then compares those figures with what a Recorder, a Probe or captured
 * locals gathered. A routine's first step runs inside the call that starts it, so start frames and
 * times are read before that call. The finish step calls the completion callback and then, with
 * auto destruct on, destroys the component at once, together with its object if the coroutine made
 * that itself. After such a finish the tests consult only an engine::Ref taken beforehand.
 */
#include "game/timing/simple_coroutine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "tests/timing/timing_fixture.h"

namespace {

using timing_test::Probe;
using timing_test::Recorder;
using Action = SimpleCoroutine::Action;

class SimpleCoroutineTest : public timing_test::TimingTest {
  protected:
    engine::GameObject& MakeHost() { return engine::GameObject::Create("Host"); }
    // Each call makes a new host, so runners within one test share no object. Auto destruct is
    // off, which keeps the returned reference usable after a routine finishes and lets one runner
    // serve several routines.
    SimpleCoroutine& MakeRunner() { return SimpleCoroutine::Create(&MakeHost(), false); }
    bool LoggedError(const std::string& text) { return log().Contains(engine::LogLevel::Error, text); }
};

/// A caller's routine that notes when it starts and ends, taking `seconds` in between.
engine::Routine Timed(float seconds, double* started, double* ended) {
    *started = engine::Time::time();
    // The write to `ended` comes after the suspension, through a pointer kept in the routine, so
    // the caller's variable must still exist then. It stays untouched if the routine never
    // resumes.
    co_await engine::WaitSeconds(seconds);
    *ended = engine::Time::time();
}

TEST_F(SimpleCoroutineTest, CreateAndTheFinishStepDestroyOnlyWhatTheyShould) {
    struct Case {
        const char* name;
        bool onExistingObject;
        bool autoDestruct;
        bool objectSurvives;
        bool componentSurvives;
    };
    const Case cases[] = {
        {"own object, auto destruct", false, true, false, false},
        {"existing object, auto destruct", true, true, true, false},
        {"own object, kept", false, false, true, true},
        {"existing object, kept", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null object makes Create build its own, named "SimpleCoroutine". Only such an object
        // may be destroyed with the component; a given host has to survive even with auto destruct
        // on.
        engine::GameObject* given = c.onExistingObject ? &MakeHost() : nullptr;
        SimpleCoroutine& coroutine = SimpleCoroutine::Create(given, c.autoDestruct);
        // Both references are taken while the component is alive. They turn false on destruction,
        // whereas `coroutine` itself would dangle.
        const engine::Ref<SimpleCoroutine> component(coroutine);
        const engine::Ref<engine::GameObject> object(coroutine.gameObject());
        EXPECT_EQ(coroutine.IsMineGameObject(), !c.onExistingObject);
        EXPECT_EQ(coroutine.AutoDestruct(), c.autoDestruct);
        EXPECT_EQ(object->name(), c.onExistingObject ? "Host" : "SimpleCoroutine");

        // A watcher on another object looks in LateUpdate of the callback's frame: a deferred
        // destroy would still show the component there.
        engine::GameObject& watcherObject = MakeHost();
        Probe& watcher = watcherObject.AddComponent<Probe>();
        int calls = 0;
        std::uint64_t callFrame = 0;
        // Empty means the watcher never looked in the callback's frame, which must not pass for
        // "destroyed". The ASSERT on has_value() below keeps the two apart.
        std::optional<bool> aliveAfterCallbackSameFrame;
        watcher.onLateUpdate = [&] {
            if (calls == 1 && callFrame == Frame() && !aliveAfterCallbackSameFrame) {
                aliveAfterCallbackSameFrame = static_cast<bool>(component);
            }
        };
        coroutine.Delay(5.f, [&] {
            ++calls;
            callFrame = Frame();
            EXPECT_TRUE(component) << "the callback runs before any destruction";
        });
        const std::uint64_t startFrame = Frame();
        // 49 frames make 4.9 s, just short of the delay. The two frames after that leave room for
        // the wait to end on frame 50 or, through rounding of the summed time, on frame 51.
        RunFrames(49);
        EXPECT_EQ(calls, 0) << "5 s of game time are 50 frames of 0.1 s";
        RunFrames(2);
        EXPECT_EQ(calls, 1);
        EXPECT_GE(callFrame, startFrame + 50);
        ASSERT_TRUE(aliveAfterCallbackSameFrame.has_value());
        EXPECT_EQ(*aliveAfterCallbackSameFrame, c.componentSurvives);
        // Another 6 s is longer than the delay itself, so a delay that wrongly started over would
        // show up as a second call.
        RunFrames(60);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(static_cast<bool>(object), c.objectSurvives);
        EXPECT_EQ(static_cast<bool>(component), c.componentSurvives);
        // The watcher's hook captures locals of this loop pass by reference, so it has to go
        // before they leave scope and later frames run it again.
        engine::DestroyImmediate(watcherObject);
        // Objects that outlived the finish step are removed here, so that no case leaves its
        // runner behind for the next one.
        if (object) engine::DestroyImmediate(object.get());
    }
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

// Runs each operation on a self-made object with auto destruct on. Whatever the operation, its
// callback must come once and the object must be destroyed once.
TEST_F(SimpleCoroutineTest, EveryOperationRunsOneFinishStepThatDestroysOnce) {
    const engine::Quat turned = engine::AngleAxis(90.f, engine::kUp);
    struct Case {
        const char* name;
        std::function<void(SimpleCoroutine&, Action)> start;
    };
    const Case cases[] = {
        {"Delay", [](SimpleCoroutine& s, Action done) { s.Delay(0.3f, done); }},
        {"WaitUntil",
         [](SimpleCoroutine& s, Action done) {
             // The condition compares frame numbers rather than counting its own calls, so the
             // result doesn't depend on how often it is tested in a frame.
             const std::uint64_t due = engine::Time::frameCount() + 3;
             s.WaitUntil([due] { return engine::Time::frameCount() >= due; }, done);
         }},
        {"CallCoroutineForEveryFrame",
         [](SimpleCoroutine& s, Action done) {
             const std::uint64_t due = engine::Time::frameCount() + 3;
             s.CallCoroutineForEveryFrame([due] { return engine::Time::frameCount() >= due; }, [] {}, done);
         }},
        {"LerpNormalized",
         [](SimpleCoroutine& s, Action done) { s.LerpNormalized([](float) {}, done, 5.f, 0.f, 1.f); }},
        {"Coroutine", [](SimpleCoroutine& s,
                         Action done) { s.Coroutine(SimpleCoroutine::DelayEnumerator(0.2f, {}), done); }},
        {"MoveTowards float",
         [](SimpleCoroutine& s, Action done) {
             s.MoveTowards(
                 0.f, 1.f, [](float) {}, done, 5.f);
         }},
        {"MoveTowards speed function",
         [](SimpleCoroutine& s, Action done) {
             s.MoveTowards(
                 0.f, 1.f, [](float) {}, done, [](float v) { return 2.f + v; });
         }},
        {"MoveTowards vector",
         [](SimpleCoroutine& s, Action done) {
             // The distance is 5 (sides 3 and 4), so a speed of 10 covers it in half a second,
             // about five frames.
             s.MoveTowards(
                 engine::Vec3(0.f), engine::Vec3(3.f, 4.f, 0.f), [](const engine::Vec3&) {}, done, 10.f);
         }},
        {"MoveTowards rotation",
         [turned](SimpleCoroutine& s, Action done) {
             s.MoveTowards(
                 engine::Quat(1.f, 0.f, 0.f, 0.f), turned, [](const engine::Quat&) {}, done, 2.f);
         }},
        {"MoveTowardsAngle",
         [](SimpleCoroutine& s, Action done) {
             // The shorter way from 350 to 10 is 20 degrees, not 340. At 10 degrees a frame this
             // is over well within the 100 frames allowed below.
             s.MoveTowardsAngle(
                 350.f, 10.f, [](float) {}, done, 100.f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleCoroutine& coroutine = SimpleCoroutine::Create(nullptr, true);
        const engine::Ref<engine::GameObject> object(coroutine.gameObject());
        int destroyed = 0;
        // The probe sits on the coroutine's own object, so its OnDestroy counts the destruction of
        // that object, not merely of the component.
        coroutine.gameObject().AddComponent<Probe>().destroyedCount = &destroyed;
        int calls = 0;
        c.start(coroutine, [&] { ++calls; });
        ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 100));
        // Spare frames after the first call give a second callback or a second destruction the
        // chance to show up in the counts.
        RunFrames(5);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(object);
    }
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

// Stopping skips the completion callbacks but still honours auto destruct. The first half stops
// from inside a running step with auto destruct off, the second from outside with it on.
TEST_F(SimpleCoroutineTest, StopCoroutineManuallyEndsEveryRoutineWithoutTheirCallbacks) {
    SimpleCoroutine& coroutine = SimpleCoroutine::Create(&MakeHost(), false);
    const engine::Ref<SimpleCoroutine> component(coroutine);
    int delayed = 0;
    int frames = 0;
    // Due two frames after the start. The stop below comes one frame after the start, so this
    // callback must never run.
    coroutine.Delay(0.2f, [&] { ++delayed; });
    // A routine stopped from inside its own step must not reach its finish step either.
    coroutine.CallCoroutineForEveryFrame([&] { return frames >= 3; },
                                         [&] {
                                             if (++frames == 2) component->StopCoroutineManually();
                                         },
                                         [&] { ++delayed; });
    RunFrames(10);
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(frames, 2);
    ASSERT_TRUE(component) << "without AutoDestruct the component stays and can be reused";

    coroutine.SetAutoDestruct(true);
    coroutine.Delay(5.f, [&] { ++delayed; });
    // From here on `coroutine` refers to a destroyed component, so the checks go through
    // `component`.
    coroutine.StopCoroutineManually();
    EXPECT_FALSE(component) << "the finish step destroys at once";
    // Runs 6 s, past the 5 s delay that was stopped, to show that its callback doesn't arrive
    // late.
    RunFrames(60);
    EXPECT_EQ(delayed, 0);
}

TEST_F(SimpleCoroutineTest, MoveTowardsReportsFixedStepsAndEndsExactlyOnTheEnd) {
    SimpleCoroutine& coroutine = MakeRunner();
    // The functions returned by OnValue and OnFinished hold a pointer to the Recorder, so it must
    // stay in place and outlive the routine that calls them.
    Recorder r;
    const std::uint64_t startFrame = Frame();
    coroutine.MoveTowards(0.f, 10.f, r.OnValue(), r.OnFinished(), 5.f);
    ASSERT_TRUE(RunUntil([&] { return r.finished > 0; }, 100));
    // A speed of 5 on 0.1 s frames moves 0.5 a frame, so 0 to 10 takes 20 reports: 0.5 first, 10
    // last. The start value itself is not reported.
    ASSERT_EQ(r.values.size(), 20u);
    for (std::size_t i = 0; i < r.values.size(); ++i) {
        // Exact equality is fair here because multiples of 0.5 in this range have exact float
        // values.
        EXPECT_EQ(r.values[i], 0.5f * static_cast<float>(i + 1)) << "report " << i;
        EXPECT_EQ(r.valueFrames[i], startFrame + i) << "one report a frame, the first in the starting frame";
    }
    EXPECT_EQ(r.values.back(), 10.f);
    // Completion shares the frame of the last report; there is no extra frame between reaching the
    // end and calling back.
    EXPECT_EQ(r.finishedFrame, r.valueFrames.back());
    EXPECT_EQ(r.finished, 1);
}

// A move with nowhere to go must finish inside the starting call. The overloads differ in whether
// they report: float and angle moves stay silent, while vector moves report the end once.
TEST_F(SimpleCoroutineTest, EqualStartAndEndFinishAtOnce) {
    struct Case {
        const char* name;
        std::function<void(SimpleCoroutine&, Recorder&)> start;
        std::size_t reports;
    };
    const Case cases[] = {
        {"float",
         [](SimpleCoroutine& s, Recorder& r) { s.MoveTowards(3.f, 3.f, r.OnValue(), r.OnFinished(), 5.f); },
         0},
        {"angle",
         [](SimpleCoroutine& s, Recorder& r) {
             s.MoveTowardsAngle(3.f, 3.f, r.OnValue(), r.OnFinished(), 5.f);
         },
         0},
        // A zero distance gives an infinite normalized speed: `end` is reported once.
        {"vector",
         [](SimpleCoroutine& s, Recorder& r) {
             // Recorder stores floats, so the vector cases forward only the y component. That is
             // where the 2 expected below comes from.
             auto onFrame = r.OnValue();
             s.MoveTowards(
                 engine::Vec3(1.f, 2.f, 3.f), engine::Vec3(1.f, 2.f, 3.f),
                 [onFrame](const engine::Vec3& v) { onFrame(v.y); }, r.OnFinished(), 4.f);
         },
         1},
        // Zero over zero must not leave the move reporting "not a number" forever.
        {"vector at speed 0",
         [](SimpleCoroutine& s, Recorder& r) {
             auto onFrame = r.OnValue();
             s.MoveTowards(
                 engine::Vec3(1.f, 2.f, 3.f), engine::Vec3(1.f, 2.f, 3.f),
                 [onFrame](const engine::Vec3& v) { onFrame(v.y); }, r.OnFinished(), 0.f);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        c.start(MakeRunner(), r);
        EXPECT_EQ(r.finished, 1) << "finished before the call returned";
        ASSERT_EQ(r.values.size(), c.reports);
        if (c.reports > 0) {
            EXPECT_EQ(r.values.back(), 2.f);
        }
        // A move that kept running after its completion would add reports or finish again in these
        // frames.
        RunFrames(5);
        EXPECT_EQ(r.finished, 1);
        EXPECT_EQ(r.values.size(), c.reports);
    }
}

// Angles are reported unwrapped on the way and end on the caller's own `end`. From 350 to 10 the
// reports are 351 up to 370, then 10; from 10 to 350 they are 9 down to -10, then 350. From 20 to
// 10 nothing wraps, so 19 down to 11 are the nine moves and 10 closes.
TEST_F(SimpleCoroutineTest, AngleMovesTakeTheShorterWayWithoutWrapping) {
    struct Case {
        float start;
        float end;
        float step;  // signed degrees per frame
        // Counts the reports before the closing one that equals `end`, hence the `+ 1` in the size
        // check.
        std::size_t moves;
    };
    // 10 degrees per second on 0.1 s frames is one degree a frame.
    const Case cases[] = {{350.f, 10.f, +1.f, 20}, {10.f, 350.f, -1.f, 20}, {20.f, 10.f, -1.f, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        Recorder r;
        MakeRunner().MoveTowardsAngle(c.start, c.end, r.OnValue(), r.OnFinished(), 10.f);
        ASSERT_TRUE(RunUntil([&] { return r.finished > 0; }, 100));
        ASSERT_EQ(r.values.size(), c.moves + 1);
        for (std::size_t i = 0; i < c.moves; ++i) {
            // Steps of a tenth of the speed carry float rounding, so intermediate reports get a
            // small tolerance. The closing report is compared exactly.
            EXPECT_FLOAT_EQ(r.values[i], c.start + c.step * static_cast<float>(i + 1)) << "report " << i;
        }
        EXPECT_EQ(r.values.back(), c.end);
        EXPECT_EQ(r.finishedFrame, r.valueFrames.back());
    }
}

// The terminate function is tested before the frame call. With `due` three frames ahead, the call
// runs in the starting frame and the next two, and the fourth test finishes the routine without
// another call.
TEST_F(SimpleCoroutineTest, PerFrameCallRunsUntilTerminateHoldsAndNeedsATerminateFunction) {
    struct Case {
        const char* name;
        int trueAfterFrames;  // -1: no terminate function
        int frameCalls;
        int finished;
    };
    const Case cases[] = {{"already true", 0, 0, 1}, {"true after 3 frames", 3, 3, 1}, {"missing", -1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the log ties the error checked below to the current case.
        log().Clear();
        const std::uint64_t startFrame = Frame();
        // Clamping keeps the -1 marker from turning into a huge number when it is cast to an
        // unsigned type.
        const std::uint64_t due = startFrame + static_cast<std::uint64_t>(std::max(c.trueAfterFrames, 0));
        SimpleCoroutine::Condition terminate = nullptr;
        if (c.trueAfterFrames >= 0) terminate = [due] { return engine::Time::frameCount() >= due; };
        std::vector<std::uint64_t> frameCallFrames;
        Recorder r;
        // Auto destruct is on so that the component's fate shows whether the finish step ran: gone
        // after a normal end, still there after the routine failed.
        SimpleCoroutine& runner = SimpleCoroutine::Create(&MakeHost(), true);
        const engine::Ref<SimpleCoroutine> component(runner);
        runner.CallCoroutineForEveryFrame(
            terminate, [&] { frameCallFrames.push_back(Frame()); }, r.OnFinished());
        if (c.trueAfterFrames == 0) {
            EXPECT_EQ(r.finished, 1) << "finished in the starting frame";
        }
        RunFrames(6);
        EXPECT_EQ(static_cast<int>(frameCallFrames.size()), c.frameCalls);
        if (!frameCallFrames.empty()) {
            EXPECT_EQ(frameCallFrames.front(), startFrame);
        }
        EXPECT_EQ(r.finished, c.finished);
        if (c.finished) {
            EXPECT_EQ(r.finishedFrame, due) << "no frame call in the terminating frame";
            EXPECT_FALSE(component);
        } else {
            EXPECT_TRUE(LoggedError("Terminate Action important to Call this Coroutine"));
            EXPECT_TRUE(component) << "a routine that failed runs no finish step";
        }
    }
}

TEST_F(SimpleCoroutineTest, WaitUntilTestsFromTheStartingFrameAndNeedsACondition) {
    Recorder already;
    MakeRunner().WaitUntil([] { return true; }, already.OnFinished());
    EXPECT_EQ(already.finished, 1) << "ran before WaitUntil returned";

    Recorder later;
    // The condition first holds four frames from now. Running six leaves two spare frames in which
    // a repeated completion would be counted.
    const std::uint64_t due = Frame() + 4;
    MakeRunner().WaitUntil([due] { return engine::Time::frameCount() >= due; }, later.OnFinished());
    RunFrames(6);
    EXPECT_EQ(later.finished, 1);
    EXPECT_EQ(later.finishedFrame, due);

    Recorder missing;
    // A null condition is an error, not "already true": the routine logs it and its completion
    // callback is never called.
    MakeRunner().WaitUntil(nullptr, missing.OnFinished());
    RunFrames(2);
    EXPECT_EQ(missing.finished, 0);
    EXPECT_TRUE(LoggedError("WaitUntil needs a condition."));
}

// The pause follows each routine, the last one included. Roughly, the first runs from 0 to 0.5 s,
// the second from 1.5 to 2 s, and completion comes at 3 s, counted from the start.
TEST_F(SimpleCoroutineTest, MergeSequencePausesAfterEveryRoutine) {
    double firstStart = 0, firstEnd = 0, secondStart = 0, secondEnd = 0, completed = 0;
    std::vector<engine::Routine> routines;
    routines.push_back(Timed(0.5f, &firstStart, &firstEnd));
    routines.push_back(Timed(0.5f, &secondStart, &secondEnd));
    const double started = engine::Time::time();
    MakeRunner().StartRoutine(SimpleCoroutine::MergeSequence(
        std::move(routines), [&] { completed = engine::Time::time(); }, 1.f));
    EXPECT_DOUBLE_EQ(firstStart, started) << "the first routine starts in the starting step";
    // Zero serves as "not completed yet". That works because game time is well above zero once the
    // routines and pauses have passed.
    ASSERT_TRUE(RunUntil([&] { return completed > 0; }, 100));
    // Waits end on the first frame at or past their time: allow one 0.1 s frame of slack.
    EXPECT_NEAR(secondStart - firstEnd, 1.0, 0.1 + 1e-9);
    EXPECT_NEAR(completed - secondEnd, 1.0, 0.1 + 1e-9);

    bool emptyDone = false;
    // With no routine to follow there is no pause either, so the 1 s given here must not delay the
    // completion.
    MakeRunner().StartRoutine(SimpleCoroutine::MergeSequence(
        std::vector<engine::Routine>{}, [&] { emptyDone = true; }, 1.f));
    EXPECT_TRUE(emptyDone) << "an empty sequence completes in its starting step";

    bool absentDone = false;
    // An absent list is not the same as an empty one: it logs an error and never completes.
    MakeRunner().StartRoutine(SimpleCoroutine::MergeSequence(std::nullopt, [&] { absentDone = true; }));
    RunFrames(2);
    EXPECT_FALSE(absentDone);
    EXPECT_TRUE(LoggedError("MergeSequence needs a list of routines."));
}

TEST_F(SimpleCoroutineTest, MergeParallelRunsAllAtOnceAndCompletesAfterTheLast) {
    SimpleCoroutine& runner = MakeRunner();
    bool emptyDone = false;
    runner.StartRoutine(
        SimpleCoroutine::MergeParallel(std::vector<engine::Routine>{}, &runner, [&] { emptyDone = true; }));
    EXPECT_TRUE(emptyDone) << "an empty group completes at the first test of its wait";

    double starts[3] = {}, ends[3] = {};
    // The lengths are deliberately not in index order, so ending order 1, 2, 0 can be told apart
    // from starting order 0, 1, 2.
    const float lengths[3] = {0.6f, 0.2f, 0.4f};
    std::vector<engine::Routine> routines;
    for (int i = 0; i < 3; ++i)
        routines.push_back(Timed(lengths[i], &starts[i], &ends[i]));
    std::vector<std::size_t> endedOrder;
    std::uint64_t lastEndedFrame = 0;
    Recorder r;
    const double started = engine::Time::time();
    // The routine that merges runs on `runner`, while the group is given a different
    // SimpleCoroutine, so the two need not be the same component.
    runner.StartRoutine(SimpleCoroutine::MergeParallel(std::move(routines), &MakeRunner(), r.OnFinished(),
                                                       [&](std::size_t index) {
                                                           endedOrder.push_back(index);
                                                           lastEndedFrame = Frame();
                                                       }));
    for (double s : starts)
        EXPECT_DOUBLE_EQ(s, started) << "every routine starts in the first step";
    ASSERT_TRUE(RunUntil([&] { return r.finished > 0; }, 100));
    EXPECT_EQ(endedOrder, (std::vector<std::size_t>{1, 2, 0}));
    // The group may notice the last ending in the same frame or the next. The subtraction is
    // unsigned, so finishing too early would wrap to a huge number and fail as well.
    EXPECT_LE(r.finishedFrame - lastEndedFrame, 1u);

    bool absentDone = false;
    runner.StartRoutine(SimpleCoroutine::MergeParallel(std::nullopt, &runner, [&] { absentDone = true; }));
    // Checked without running a frame: the absent list has already failed in the starting step.
    EXPECT_FALSE(absentDone);
    EXPECT_TRUE(LoggedError("MergeParallel needs a list of routines."));
}

// The motion has two parts, a straight approach to the end and then an oscillation around it. At
// speed 5 the approach from 0 to 1 takes two reports, 0.5 and 1, and the last report is the end
// again.
TEST_F(SimpleCoroutineTest, HarmonicOscillationEndsOnTheEndAfterItsPeaks) {
    struct Case {
        int peakCount;
        bool overshoots;
    };
    const Case cases[] = {{0, false}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("peakCount " + std::to_string(c.peakCount));
        Recorder r;
        MakeRunner().StartRoutine(SimpleCoroutine::SimpleHarmonicEnumerator(
            0.f, 1.f, 5.f, 10.f, 2.f, c.peakCount, r.OnValue(), r.OnFinished()));
        ASSERT_TRUE(RunUntil([&] { return r.finished > 0; }, 300));
        ASSERT_GE(r.values.size(), 3u);
        EXPECT_EQ(r.values[0], 0.5f);
        EXPECT_EQ(r.values[1], 1.f) << "the approach ends exactly on `end`";
        EXPECT_EQ(r.values.back(), 1.f);
        EXPECT_EQ(r.finishedFrame, r.valueFrames.back());
        bool above = false, below = false;
        // Skips the two approach reports and the closing one, leaving only the swing. With three
        // reports in total the body never runs, so both flags stay false.
        for (std::size_t i = 2; i + 1 < r.values.size(); ++i) {
            above = above || r.values[i] > 1.f;
            below = below || r.values[i] < 1.f;
        }
        // A real swing has to pass the end on both sides; values on one side alone don't count as
        // overshooting.
        EXPECT_EQ(above && below, c.overshoots);
        if (c.peakCount == 0) {
            EXPECT_EQ(r.values.size(), 3u) << "the first displacement has the sign of the motion";
            EXPECT_EQ(r.finishedFrame, r.valueFrames[1]) << "in the frame the approach ended";
        }
    }
}

// Reconstructs the bounces from the reports alone: a frame that hits the end and rebounds reports
// nothing, so it leaves a gap in the frame numbers.
TEST_F(SimpleCoroutineTest, BounceStartsAtStartAndHitsTheEndOncePerBounceAndOnceMore) {
    constexpr float kStart = 10.f, kEnd = 0.f, kGravity = -10.f, kLoss = 0.5f;
    const float dt = engine::Time::deltaTime();
    Recorder r;
    const std::uint64_t startFrame = Frame();
    MakeRunner().StartRoutine(
        SimpleCoroutine::BounceEnumerator(kStart, kEnd, kGravity, kLoss, 2, r.OnValue(), r.OnFinished()));
    ASSERT_TRUE(RunUntil([&] { return r.finished > 0; }, 500));
    EXPECT_EQ(r.finished, 1);
    ASSERT_FALSE(r.values.empty());
    EXPECT_EQ(r.values.front(), kStart) << "the motion begins at rest at `start`";
    EXPECT_EQ(r.valueFrames.front(), startFrame);
    EXPECT_EQ(r.values.back(), kEnd);
    EXPECT_EQ(r.finishedFrame, r.valueFrames.back());

    // Frames without a report are the bounces; the report after each shows the rebound speed.
    std::vector<std::size_t> silentBefore;  // index of the report that follows each silent frame
    for (std::size_t i = 1; i < r.valueFrames.size(); ++i) {
        // A difference of 1 is ordinary motion and 2 means one silent frame. Anything larger would
        // be two silent frames in a row, which the counting below couldn't interpret.
        ASSERT_LE(r.valueFrames[i] - r.valueFrames[i - 1], 2u);
        if (r.valueFrames[i] - r.valueFrames[i - 1] == 2) silentBefore.push_back(i);
    }
    ASSERT_EQ(silentBefore.size(), 2u) << "two bounces, then the third hit completes";
    for (std::size_t i : silentBefore) {
        // Two reports before the silent frame are needed to recover the falling speed.
        ASSERT_GE(i, 2u);
        // The last two reports give the speed of the last visible step, and one more frame of
        // gravity gives the speed at the hit. If they were 2.2 and 0.9, that is -13 - 1 = -14.
        // Half of it rebounds as 7, gravity takes 1, and 6 over 0.1 s puts the next report at 0.6.
        const float fallSpeed = (r.values[i - 1] - r.values[i - 2]) / dt + kGravity * dt;
        const float expectedRise = (-fallSpeed * (1.f - kLoss) + kGravity * dt) * dt;
        // The tolerance absorbs the rounding that comes from deriving a speed from differences of
        // reported floats.
        EXPECT_NEAR(r.values[i], kEnd + expectedRise, 1e-3f) << "the bounce keeps half the speed";
        EXPECT_GT(r.values[i], kEnd);
    }
}

TEST_F(SimpleCoroutineTest, ExponentialApproachEndsForEveryTarget) {
    struct Case {
        const char* name;
        float start;
        float target;
        float lerpSpeed;
        // Differs from `target` only where the target lies above 1, since that approach ends at 1.
        float reportedLast;
    };
    const Case cases[] = {
        {"to 1", 0.f, 1.f, 5.f, 1.f},
        {"to a target below 1", 0.f, 0.5f, 5.f, 0.5f},
        {"to a target above 1 ends at 1", 0.f, 2.f, 5.f, 1.f},
        {"downwards", 1.f, 0.f, 5.f, 0.f},
        {"already there", 0.25f, 0.25f, 5.f, 0.25f},
        // Each step would move the value by less than half a float step: it can never get closer.
        {"stalled on the float grid", 0.9995f, 1.f, 0.0001f, 1.f},
    };
    // In the stalled case the gap is 0.0005, and 0.0001 × 0.1 s of it is 5e-9, while floats just
    // below 1 lie about 6e-8 apart. The value can't move, yet the approach still has to end on 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        MakeRunner().LerpNormalized(r.OnValue(), r.OnFinished(), c.lerpSpeed, c.start, c.target);
        ASSERT_TRUE(RunUntil([&] { return r.finished > 0; }, 300));
        EXPECT_EQ(r.finished, 1);
        ASSERT_FALSE(r.values.empty());
        EXPECT_EQ(r.values.back(), c.reportedLast);
        EXPECT_EQ(r.finishedFrame, r.valueFrames.back());
        // Leaves out the closing report, which need not be nearer: from 0.25 to 0.25 there is no
        // distance left to lose.
        for (std::size_t i = 1; i + 1 < r.values.size(); ++i) {
            EXPECT_LT(std::abs(c.target - r.values[i]), std::abs(c.target - r.values[i - 1]))
                << "report " << i;
        }
    }
}

// With the clock paused the value doesn't move either, but this must not be taken for the stalled
// case, which ends. The approach keeps reporting its start value and finishes only after time
// resumes.
TEST_F(SimpleCoroutineTest, ExponentialApproachWaitsOutAPausedClock) {
    engine::Time::SetTimeScale(0.f);
    // One frame must pass under the new scale so that the frame time read by the routine's first
    // step is already zero.
    RunFrames(1);
    Recorder r;
    MakeRunner().LerpNormalized(r.OnValue(), r.OnFinished(), 5.f, 0.f, 1.f);
    RunFrames(20);
    EXPECT_EQ(r.finished, 0);
    ASSERT_FALSE(r.values.empty());
    EXPECT_EQ(r.values.back(), 0.f);
    engine::Time::SetTimeScale(1.f);
    EXPECT_TRUE(RunUntil([&] { return r.finished > 0; }, 100));
}

TEST_F(SimpleCoroutineTest, NestedRoutineRunsToItsEndAndAnAbsentOneWaitsAFrame) {
    double started = 0, ended = 0;
    Recorder nested;
    MakeRunner().Coroutine(Timed(0.3f, &started, &ended), nested.OnFinished());
    ASSERT_TRUE(RunUntil([&] { return nested.finished > 0; }, 20));
    // Time hasn't advanced since the nested routine wrote `ended`, so no extra frame lies between
    // its end and the callback.
    EXPECT_DOUBLE_EQ(engine::Time::time(), ended) << "completed in the frame the routine ended";

    Recorder absent;
    const std::uint64_t startFrame = Frame();
    // A default-made Routine holds nothing to run. This counts as a wait of one frame, not as an
    // error, and still completes.
    MakeRunner().Coroutine(engine::Routine(), absent.OnFinished());
    EXPECT_EQ(absent.finished, 0);
    RunFrames(1);
    EXPECT_EQ(absent.finished, 1);
    EXPECT_EQ(absent.finishedFrame, startFrame + 1);
}

TEST_F(SimpleCoroutineTest, CurvePlaysOverTheGivenTime) {
    const quillo::foundation::AnimationCurve curve =
        quillo::foundation::AnimationCurve::Linear(0.f, 0.f, 5.f, 10.f);
    Recorder r;
    SimpleCoroutine& runner = MakeRunner();
    // The curve overload only returns a routine, unlike the other MoveTowards calls here, so it
    // has to be handed to StartRoutine.
    runner.StartRoutine(runner.MoveTowards(curve, r.OnValue(), r.OnFinished(), 1.f));
    ASSERT_TRUE(RunUntil([&] { return r.finished > 0; }, 50));
    // Five seconds of curve in one second of 0.1 s frames: ten reports, the last the curve's end.
    ASSERT_EQ(r.values.size(), 10u);
    // Each 0.1 s frame advances the curve by 0.5 s, which is worth 1 on a line from 0 to 10 over 5
    // s. The first report is therefore 1, not the value at the curve's start.
    EXPECT_NEAR(r.values.front(), 1.f, 1e-5f);
    EXPECT_EQ(r.values.back(), 10.f);

    Recorder empty;
    runner.StartRoutine(
        runner.MoveTowards(quillo::foundation::AnimationCurve(), empty.OnValue(), empty.OnFinished(), 1.f));
    // An empty curve fails in its starting step, so no frame needs to run before the checks.
    EXPECT_EQ(empty.finished, 0);
    EXPECT_TRUE(LoggedError("MoveTowards needs a curve with at least one key."));
}

}  // namespace
