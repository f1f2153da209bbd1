// Routine timing: synchronous first step, resume after Update, waits, nesting, stopping.
#include <gmock/gmock.h>

#include "engine/core/lifetime.h"
#include "engine/core/world.h"
#include "tests/support/headless_fixture.h"

using engine::GameObject;
using engine::Routine;
using testing::ElementsAre;

namespace {

// Its Update and LateUpdate lines mark the phases of a frame in the journal, and the routines
// write between them, so a test can tell when a routine resumed.
class Host : public engine::Component {
  public:
    // Must be set before the first frame, since Update writes through it unchecked.
    std::vector<std::string>* journal = nullptr;
    void Update() override { journal->push_back("Update"); }
    void LateUpdate() override { journal->push_back("LateUpdate"); }

    Routine Steps(int count) {
        for (int i = 0; i < count; ++i) {
            journal->push_back("step " + std::to_string(i) + " @" +
                               std::to_string(engine::Time::frameCount()));
            // Suspends after every step, the last included, so "end" comes one frame after the
            // final step: Steps(2) started in frame 1 ends in frame 3.
            co_await engine::NextFrame();
        }
        journal->push_back("end");
    }
    Routine Seconds(float s) {
        co_await engine::WaitSeconds(s);
        journal->push_back("waited @" + std::to_string(engine::Time::frameCount()));
    }
    Routine Until(bool* flag) {
        // A named local lives in the coroutine frame, so the predicate stays valid for as long as
        // the wait is suspended.
        auto predicate = [flag] { return *flag; };
        co_await engine::WaitUntil(predicate);
        journal->push_back("until @" + std::to_string(engine::Time::frameCount()));
    }
    Routine Child(int frames) {
        for (int i = 0; i < frames; ++i)
            co_await engine::NextFrame();
        journal->push_back("child done");
    }
    Routine Parent(int childFrames) {
        journal->push_back("parent begins");
        co_await Child(childFrames);
        journal->push_back("parent resumes @" + std::to_string(engine::Time::frameCount()));
    }
    // Count never suspends, so this loop runs to its end without yielding a frame.
    Routine ManySyncChildren(int n, int* counter) {
        for (int i = 0; i < n; ++i)
            co_await Count(counter);
    }
    Routine Count(int* counter) {
        ++*counter;
        co_return;
    }
    Routine Throws() {
        // Suspends first so that the exception rises while a frame is running and not inside
        // StartRoutine.
        co_await engine::NextFrame();
        throw std::runtime_error("routine failed");
    }
};

class RoutineTest : public testing_support::HeadlessTest {
  protected:
    std::vector<std::string> journal;
    Host& MakeHost() {
        auto& host = GameObject::Create("Host").AddComponent<Host>();
        host.journal = &journal;
        return host;
    }
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndLaterStepsAfterUpdate) {
    Host& host = MakeHost();
    RunFrames(1);  // frame 1
    journal.clear();
    // No frame runs between this call and the check, so "step 0 @1" can only come from
    // StartRoutine itself.
    host.StartRoutine(host.Steps(2));
    EXPECT_THAT(journal, ElementsAre("step 0 @1"));
    RunFrames(2);
    EXPECT_THAT(journal,
                ElementsAre("step 0 @1", "Update", "step 1 @2", "LateUpdate", "Update", "end", "LateUpdate"));
}

TEST_F(RoutineTest, WaitsResumeAtTheRightFrame) {
    Host& host = MakeHost();
    host.StartRoutine(host.Seconds(0.1f));  // 60 fps: 0.1 s after frame 0 is reached at frame 6
    bool flag = false;
    host.StartRoutine(host.Until(&flag));
    // The predicate is false through frames 1 to 3; the flag is set before frame 4, which is where
    // the wait ends.
    RunFrames(3);
    flag = true;
    RunFrames(5);
    std::vector<std::string> events;
    for (auto& e : journal)
        if (e.rfind("waited", 0) == 0 || e.rfind("until", 0) == 0) events.push_back(e);
    EXPECT_THAT(events, ElementsAre("until @4", "waited @6"));
}

TEST_F(RoutineTest, NestedRoutineResumesItsParentInTheFrameItEnds) {
    Host& host = MakeHost();
    // The child waits two frames, so it ends in frame 2, and the parent must resume in that frame
    // and not in frame 3.
    auto handle = host.StartRoutine(host.Parent(2));
    RunFrames(2);
    std::vector<std::string> events;
    for (auto& e : journal)
        if (e.find("parent") != std::string::npos || e.find("child") != std::string::npos)
            events.push_back(e);
    EXPECT_THAT(events, ElementsAre("parent begins", "child done", "parent resumes @2"));
    EXPECT_TRUE(handle.IsDone());
}

TEST_F(RoutineTest, ThousandsOfSynchronousChildrenDoNotOverflowTheStack) {
    Host& host = MakeHost();
    int counter = 0;
    // If every finished child resumed its parent through a nested call, 200000 of them would pile
    // up on the stack. No frame is run, so the whole loop must finish inside StartRoutine.
    auto handle = host.StartRoutine(host.ManySyncChildren(200000, &counter));
    EXPECT_EQ(counter, 200000);
    EXPECT_TRUE(handle.IsDone());
}

TEST_F(RoutineTest, WaitRoutineEndsWithTheOther) {
    Host& host = MakeHost();
    auto first = host.StartRoutine(host.Steps(3));
    struct Waiter {
        // The arguments are copied into the coroutine frame, so the handle and the journal pointer
        // outlast the call that started the routine.
        static Routine Run(engine::RoutineHandle other, std::vector<std::string>* journal) {
            co_await engine::WaitRoutine(other);
            journal->push_back("other ended @" + std::to_string(engine::Time::frameCount()));
        }
    };
    host.StartRoutine(Waiter::Run(first, &journal));
    RunFrames(4);
    // Steps(3) writes its steps in frames 0, 1 and 2 and ends in frame 3, and the waiter must
    // resume in that same frame.
    EXPECT_THAT(journal, testing::Contains("other ended @3"));
}

TEST_F(RoutineTest, DeactivationDestroyAndStopEndRoutinesWithoutFurtherSteps) {
    // Each row is one way to cut a routine short; the lambdas capture nothing, so they convert to
    // plain function pointers.
    struct Case {
        const char* name;
        void (*end)(Host&, const engine::RoutineHandle&);
    };
    const Case cases[] = {
        {"deactivate", [](Host& h, const engine::RoutineHandle&) { h.gameObject().SetActive(false); }},
        {"destroy component", [](Host& h, const engine::RoutineHandle&) { engine::DestroyImmediate(h); }},
        {"destroy object",
         [](Host& h, const engine::RoutineHandle&) { engine::DestroyImmediate(h.gameObject()); }},
        {"stop one", [](Host& h, const engine::RoutineHandle& r) { h.StopRoutine(r); }},
        {"stop all", [](Host& h, const engine::RoutineHandle&) { h.StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        Host& host = MakeHost();
        auto handle = host.StartRoutine(host.Steps(10));
        RunFrames(1);
        c.end(host, handle);
        // Two steps are written by now, one at the start and one in frame 1, with eight still to
        // come. Only "step" lines are counted because a host whose routine was merely stopped
        // keeps writing Update lines.
        const auto steps =
            std::count_if(journal.begin(), journal.end(), [](auto& e) { return e.rfind("step", 0) == 0; });
        RunFrames(3);
        EXPECT_EQ(
            std::count_if(journal.begin(), journal.end(), [](auto& e) { return e.rfind("step", 0) == 0; }),
            steps);
        // Asked after the host may be destroyed, so the handle must be able to answer without it.
        EXPECT_TRUE(handle.IsDone());
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    Host& host = MakeHost();
    host.gameObject().SetActive(false);
    // Steps would write "step 0" at once if it ran at all, so the empty journal shows that its
    // body was never entered.
    auto handle = host.StartRoutine(host.Steps(1));
    EXPECT_FALSE(handle);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 1);
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLoggedWithTheObject) {
    Host& host = MakeHost();
    auto handle = host.StartRoutine(host.Throws());
    RunFrames(2);
    EXPECT_TRUE(handle.IsDone());
    // The line names the component type, the object and the exception's text.
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Host.routine on 'Host': routine failed"));
}

}  // namespace
