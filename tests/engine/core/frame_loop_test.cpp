// The frame loop: virtual clock, fixed-step accumulator with capped catch-up, time scale, seeds.
#include <gmock/gmock.h>

#include <functional>
#include <list>
#include <random>
#include <ranges>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/lifetime.h"
#include "engine/core/random.h"
#include "engine/core/random_element.h"
#include "engine/core/world.h"
#include "tests/support/headless_fixture.h"

namespace {

class FrameLoopTest : public testing_support::HeadlessTest {};

// Counts both kinds of call. It also keeps the deltaTime seen inside FixedUpdate, which has to be
// the fixed step and not the length of the frame.
struct StepCounter : engine::Component {
    int fixed = 0, frames = 0;
    float fixedDelta = 0.f;
    void FixedUpdate() override {
        ++fixed;
        fixedDelta = engine::Time::deltaTime();
    }
    void Update() override { ++frames; }
};

TEST_F(FrameLoopTest, HeadlessFramesAdvanceExactlyOneOverTheTargetRate) {
    // 120 frames at the default 60 fps make 2 s. The new rate applies to later frames only: 30 of
    // them at 30 fps add 1 s, and the time already counted is not worked out again.
    RunFrames(120);
    EXPECT_EQ(engine::Time::frameCount(), 120u);
    EXPECT_NEAR(engine::Time::time(), 2.0, 1e-9);
    engine::Application::SetTargetFrameRate(30);
    RunFrames(30);
    EXPECT_NEAR(engine::Time::time(), 3.0, 1e-9);
}

TEST_F(FrameLoopTest, FixedStepsFollowTheAccumulator) {
    struct Case {
        int fps;
        float fixed;
        int frames;
        int expectedSteps;
    };
    // Steps per frame are the frame time over the fixed step. At 30 fps and 1/120 s that is 4, so
    // 30 frames give 120. At 10 fps and 1/240 s it would be 24, but the cap leaves 5, so 10 frames
    // give 50.
    const Case cases[] = {
        {60, 1.f / 60.f, 60, 60},  // one step per frame, no drift
        {60, 0.02f, 60, 49},       // 1 s at 50 Hz, minus the step still accumulating at the start
        {30, 1.f / 120.f, 30, 120},
        {10, 1.f / 240.f, 10, 50},  // capped at 5 per frame: the backlog is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        // Gives each case a fresh clock and accumulator. It has to come before the settings and
        // the counter, which belong to the new engine.
        RestartEngine();
        engine::Application::SetTargetFrameRate(c.fps);
        engine::Time::SetFixedDeltaTime(c.fixed);
        auto& counter = engine::GameObject::Create("C").AddComponent<StepCounter>();
        RunFrames(c.frames);
        // One step of tolerance allows for rounding in the accumulator, which can move a step
        // across the last frame.
        EXPECT_NEAR(counter.fixed, c.expectedSteps, 1);
        EXPECT_FLOAT_EQ(counter.fixedDelta, c.fixed);
        // In the capped case this shows that the backlog is really dropped; kept, it would be
        // worked off in later frames.
        EXPECT_LT(engine().timeState().fixedAccumulator, c.fixed) << "never a whole step left over";
    }
}

TEST_F(FrameLoopTest, TimeScaleZeroPausesGameTimeAndFixedSteps) {
    // The step equals one frame at 60 fps, so the first 10 frames give exactly 10 steps.
    engine::Time::SetFixedDeltaTime(1.f / 60.f);
    auto& counter = engine::GameObject::Create("C").AddComponent<StepCounter>();
    RunFrames(10);
    const double t = engine::Time::time();
    engine::Time::SetTimeScale(0.f);
    RunFrames(10);
    // Compared exactly, without a tolerance: with a scale of 0 nothing may be added to the time.
    // Update still runs, which is why the frame count below reaches 20.
    EXPECT_EQ(engine::Time::time(), t);
    EXPECT_EQ(counter.fixed, 10);
    EXPECT_EQ(counter.frames, 20);
}

// Services that note each hook they receive: one overriding two hooks, one inheriting them
// and adding a third, one overriding none.
struct NotingService : engine::Subsystem {
    // The journal is borrowed and shared between services, so their notes land in one list in the
    // order of the calls. It must stay alive while hooks can still be called.
    explicit NotingService(std::vector<std::string>* journal, std::string name)
        : journal_(journal), name_(std::move(name)) {}
    void BeginFrame() override { Note("BeginFrame"); }
    void EndFrame() override { Note("EndFrame"); }

  protected:
    void Note(const char* hook) { journal_->push_back(name_ + ":" + hook); }

  private:
    std::vector<std::string>* journal_;
    std::string name_;
};
struct DerivedService : NotingService {
    using NotingService::NotingService;

  private:
    // The override is private and still gets called, as the "D:FixedStep" expected below shows.
    void FixedStep(float) override { Note("FixedStep"); }
};
struct QuietService : engine::Subsystem {};

TEST_F(FrameLoopTest, EachServiceGetsTheHooksItsTypeOverridesInTheOrderServicesWereAdded) {
    EXPECT_EQ(engine::ServiceHooksOf<QuietService>(), 0u);
    // The mask has one bit for each hook, at the position of its enum value. It is worked out from
    // the type alone, before a service of that type exists.
    EXPECT_EQ(engine::ServiceHooksOf<NotingService>(),
              1u << static_cast<int>(engine::ServiceHook::BeginFrame) |
                  1u << static_cast<int>(engine::ServiceHook::EndFrame));
    std::vector<std::string> journal;
    engine().AddService<DerivedService>(&journal, "D");
    // Sits between the two noting services, so a service without hooks is shown not to disturb the
    // order of its neighbours.
    engine().AddService<QuietService>();
    engine().AddService<NotingService>(&journal, "N");
    // Makes the single frame below hold exactly one fixed step.
    engine::Time::SetFixedDeltaTime(1.f / 60.f);
    RunFrames(1);
    // One hook goes to its services in the order they were added before the next hook begins. D
    // gets BeginFrame and EndFrame through its base class.
    EXPECT_THAT(journal, testing::ElementsAre("D:BeginFrame", "N:BeginFrame", "D:FixedStep", "D:EndFrame",
                                              "N:EndFrame"));
}

// Writes its name for each Update ("A") and LateUpdate ("Al") and counts its fixed steps;
// `Pause` is PauseUpdates made public.
struct Pausable : engine::Component {
    // Must be set before the first frame, since Update and LateUpdate write through it without a
    // check.
    std::string* log = nullptr;
    int fixed = 0;
    std::function<void()> onUpdate;
    void FixedUpdate() override { ++fixed; }
    void Update() override {
        *log += gameObject().name() + " ";
        // Runs after the name is written, so a component that pauses itself here still appears in
        // this Update pass.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { *log += gameObject().name() + "l "; }
    void Pause(bool paused) { PauseUpdates(paused); }
};

TEST_F(FrameLoopTest, APausedComponentGetsNoPerFrameCallsUntilResumedInItsTurn) {
    std::string log;
    auto make = [&log](const char* name) -> Pausable& {
        auto& p = engine::GameObject::Create(name).AddComponent<Pausable>();
        p.log = &log;
        return p;
    };
    Pausable& a = make("A");
    Pausable& b = make("B");
    Pausable& c = make("C");
    RunFrames(1);
    // The Update pass finishes for all three before LateUpdate begins, each in the order the
    // components were made.
    EXPECT_EQ(log, "A B C Al Bl Cl ");

    b.Pause(true);
    EXPECT_TRUE(b.updatesPaused());
    // Fixed steps are not written to the log, so they are compared by count. A's count must grow,
    // or B's standing still would prove nothing.
    const int bFixed = b.fixed, aFixed = a.fixed;
    log.clear();
    RunFrames(3);
    EXPECT_EQ(log, "A C Al Cl A C Al Cl A C Al Cl ") << "no call at all while paused";
    EXPECT_EQ(b.fixed, bFixed);
    EXPECT_GT(a.fixed, aFixed);

    // Resumed by A, before its turn: B is called in the same pass. Then C pauses itself in its
    // Update: nothing after that in the frame, and it stays paused.
    a.onUpdate = [&] { b.Pause(false); };
    c.onUpdate = [&] { c.Pause(true); };
    log.clear();
    RunFrames(1);
    // C wrote its name before pausing itself, so "C " is there and "Cl " is not. B was resumed
    // ahead of its turn and gets both calls.
    EXPECT_EQ(log, "A B C Al Bl ");
    a.onUpdate = nullptr;
    log.clear();
    RunFrames(1);
    EXPECT_EQ(log, "A B Al Bl ");

    // Resumed after its turn (by B, which comes after it): from the next list on.
    b.onUpdate = [&] { a.Pause(false); };
    // A is paused before the frame and B resumes it during Update. A's place in that pass is
    // already behind, but the LateUpdate pass has not begun, so "Al " appears without "A ".
    a.Pause(true);
    log.clear();
    RunFrames(1);
    EXPECT_EQ(log, "B Al Bl ") << "A's Update had passed; its LateUpdate had not";
    // Disabled and enabled again while paused: still paused.
    c.SetEnabled(false);
    c.SetEnabled(true);
    b.onUpdate = nullptr;
    log.clear();
    RunFrames(1);
    // Being enabled and being paused are separate states: switching the first off and on does not
    // clear the second.
    EXPECT_EQ(log, "A B Al Bl ");
}

// The lists a pass walks are mended in place as components pause, resume, go off, come back and
// go away between frames: after any such run of changes a frame calls exactly the components
// that are enabled, started and not paused, in the order they were made.
TEST_F(FrameLoopTest, AfterAnyRunOfPausesEnablesAndDestroysAFrameCallsExactlyTheRunnableInOrder) {
    std::string log;
    // Entries are not removed, so the index keeps the order of creation. After a destroy the
    // pointer here dangles, and `alive` tells which ones may still be used.
    std::vector<Pausable*> all;
    std::vector<bool> alive;
    for (int i = 0; i < 24; ++i) {
        auto& p = engine::GameObject::Create("P" + std::to_string(i)).AddComponent<Pausable>();
        p.log = &log;
        all.push_back(&p);
        alive.push_back(true);
    }
    // Lets the components start, so the expected text below need not consider ones that have not.
    RunFrames(1);
    // A fixed seed makes a failure repeatable. The C++ standard fixes this generator's output, and
    // plain remainders are used instead of a library distribution, whose results may differ
    // between platforms.
    std::mt19937 draws(7);
    for (int frame = 0; frame < 60; ++frame) {
        const int changes = static_cast<int>(draws() % 5);
        for (int k = 0; k < changes; ++k) {
            const std::size_t i = draws() % all.size();
            if (!alive[i]) continue;
            // Out of seven values, pausing and resuming get two each, the others one. Repeated
            // changes, such as pausing what is already paused, are allowed and must do no harm to
            // the lists.
            switch (draws() % 7) {
                case 0:
                case 1:
                    all[i]->Pause(true);
                    break;
                case 2:
                case 3:
                    all[i]->Pause(false);
                    break;
                case 4:
                    all[i]->SetEnabled(false);
                    break;
                case 5:
                    all[i]->SetEnabled(true);
                    break;
                case 6:
                    // Destroying is limited to one frame in three, so that components are left to
                    // test in the later frames.
                    if (frame % 3 == 0) {
                        // The object is gone as soon as this returns, so the flag is cleared at
                        // once, before another change can pick the same index.
                        engine::DestroyImmediate(&all[i]->gameObject());
                        alive[i] = false;
                    }
                    break;
            }
        }
        // Built after the changes and before the frame, from each component's own state, so it
        // does not depend on the lists under test.
        std::string expected;
        for (std::size_t i = 0; i < all.size(); ++i) {
            // `alive` is tested first, which keeps the other two conditions from reading a
            // destroyed component.
            if (alive[i] && all[i]->enabled() && !all[i]->updatesPaused())
                expected += all[i]->gameObject().name() + " ";
        }
        // The same components are expected in both passes, because nothing changes state during
        // these frames: onUpdate is not set.
        std::string late;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (alive[i] && all[i]->enabled() && !all[i]->updatesPaused())
                late += all[i]->gameObject().name() + "l ";
        }
        log.clear();
        RunFrames(1);
        // Stops at the first wrong frame, as the frames after it would probably fail for the same
        // reason.
        ASSERT_EQ(log, expected + late) << "frame " << frame;
    }
}

TEST(RandomTest, SameSeedSameDrawsAndRangesHold) {
    engine::Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(engine::Random::Range(0.f, 1.f));
    // Seeding again starts the sequence over, so the floats are compared for exact equality.
    engine::Random::InitState(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(engine::Random::Range(0.f, 1.f), first[i]);

    bool sawMin = false;
    for (int i = 0; i < 10000; ++i) {
        // The whole-number range leaves out its upper end, giving 3 to 6, while the float range
        // checked below may include it.
        const int v = engine::Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        sawMin |= v == 3;
        const float f = engine::Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range gives its lower end instead of failing.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
}

TEST(RandomTest, AnElementIsOneUniformDrawAndAnEmptySequenceGivesTheDefaultWithoutOne) {
    const std::vector<std::string> words{"a", "b", "c", "d"};
    // Records the draws by hand over the four indices, then each case starts from the same seed. A
    // pick that took a second draw would fall out of step with this list.
    engine::Random::InitState(7);
    std::vector<int> expected;
    for (int i = 0; i < 8; ++i)
        expected.push_back(engine::Random::Range(0, 4));
    struct Case {
        const char* name;
        std::function<std::string()> pick;
    };
    // A std::list has no indexing and a filtered view has no size(), so both differ from the
    // vector; the element picked and the single draw must not.
    const std::list<std::string> linked(words.begin(), words.end());
    const Case cases[] = {
        {"indexable", [&] { return engine::RandomElementOrDefault(words); }},
        {"walked once", [&] { return engine::RandomElementOrDefault(linked); }},
#if !defined(__clang__) || __clang_major__ >= 16  // older clang cannot instantiate libstdc++'s views
        {"a view",
         [&] {
             return engine::RandomElementOrDefault(words | std::views::filter([](auto&&) { return true; }));
         }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Random::InitState(7);
        for (int i = 0; i < 8; ++i) {
            // Called between the picks on purpose: if it used up a draw, the next pick would no
            // longer match.
            EXPECT_EQ(engine::RandomElementOrDefault(std::vector<int>{}), 0) << "no draw for an empty list";
            EXPECT_EQ(c.pick(), words[static_cast<std::size_t>(expected[static_cast<std::size_t>(i)])]);
        }
    }
    // The default comes from the element type, so it is 0 for int and null for a pointer.
    EXPECT_EQ(engine::RandomElementOrDefault(std::vector<const char*>{}), nullptr);
}

}  // namespace
