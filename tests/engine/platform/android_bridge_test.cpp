// The emulated Android Java bridge: class lookups, calls, the UI thread and toasts. These tests
// also run under ThreadSanitizer (scripts/test).
#include "engine/platform/android_java_bridge.h"
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/android_java_object.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/on_android.h"

namespace {

using engine::LogLevel;
using engine::android::AndroidJavaBridge;
using engine::android::AndroidJavaClass;
using engine::android::AndroidJavaException;
using engine::android::AndroidJavaObject;
using engine::android::AndroidJavaRunnable;
using engine::android::AndroidToastQueue;

/// The Java exception class a call throws, or "" when it returns.
template <class F>
std::string JavaErrorOf(F&& call) {
    // Only the bridge's own exception type is turned into a name; anything else thrown by the call
    // passes through to the test.
    try {
        call();
    } catch (const AndroidJavaException& e) {
        return e.javaClass();
    }
    return "";
}

using ClosedBridgeTest = testing_support::HeadlessTest;

TEST_F(ClosedBridgeTest, OffAndroidEveryLookupFailsAsAPhoneOnlyCallDoes) {
    // The service exists off Android too, but is not open, so code may ask for it on either
    // platform.
    ASSERT_NE(engine().TryService<AndroidJavaBridge>(), nullptr);
    EXPECT_FALSE(engine().Service<AndroidJavaBridge>().open());
    // Constructing the class object is enough to fail; no method has to be called on it.
    EXPECT_EQ(JavaErrorOf([] { AndroidJavaClass("android.widget.Toast"); }),
              "java.lang.UnsatisfiedLinkError");
    EXPECT_EQ(JavaErrorOf([] { AndroidJavaRunnable([] {}); }), "java.lang.UnsatisfiedLinkError");
    RunFrames(2);  // the closed bridge's frame hook does nothing
}

// The helpers go through the same Java names and calls as a game would, so each use also exercises
// the bridge's lookups.
class AndroidBridgeTest : public testing_support::OnAndroid<testing_support::HeadlessTest> {
  protected:
    AndroidJavaBridge& bridge() { return engine().Service<AndroidJavaBridge>(); }
    // Static, and reaching the bridge through Running(), so that tasks and posting threads can use
    // it without capturing the fixture.
    static AndroidJavaObject Activity() {
        return AndroidJavaClass(AndroidJavaBridge::Running().playerClass())
            .GetStatic<AndroidJavaObject>(AndroidJavaBridge::kCurrentActivityField);
    }
    /// Queues a runnable on the activity's UI thread, as a game does.
    static void OnUi(std::function<void()> body) {
        // The body may run after this returns. Whatever it captures by reference has to live until
        // then, which is why the tests wait for the UI thread before they read their results.
        Activity().Call("runOnUiThread", AndroidJavaRunnable(std::move(body)));
    }
    /// Toast.makeText(context, text, LENGTH_SHORT).show() on the calling thread.
    static void Toast(const std::string& text, const char* length = "LENGTH_SHORT") {
        // The length is the name of a static field, looked up when the toast is made, so a name
        // that does not exist throws before there is anything to show.
        const AndroidJavaClass toast("android.widget.Toast");
        const auto context = Activity().Call<AndroidJavaObject>("getApplicationContext");
        toast
            .CallStatic<AndroidJavaObject>("makeText", context, AndroidJavaObject("java.lang.String", {text}),
                                           toast.GetStatic<int>(length))
            .Call("show");
    }
    /// Records every toast that appears, with its frame.
    struct Shown {
        // The two vectors grow together: frames[i] is the frame in which texts[i] appeared.
        std::vector<std::string> texts;
        std::vector<std::uint64_t> frames;
        engine::Subscription sub;
        explicit Shown(AndroidJavaBridge& b) {
            // The handler keeps the address of this object, so a Shown must stay where it was
            // built. The subscription is declared after the vectors and is therefore destroyed
            // before them.
            sub = b.toastShown.Subscribe([this](const std::string& t) {
                texts.push_back(t);
                frames.push_back(engine::Time::frameCount());
            });
        }
    };
};

TEST_F(AndroidBridgeTest, ClassesFieldsAndMethodsAreFoundByTheirJavaNames) {
    // The application's own names come from its "Application" settings asset, not the engine.
    EXPECT_EQ(bridge().playerClass(), "com.ringfall.engine.RingfallPlayer");
    EXPECT_EQ(engine().Service<engine::Platform>().applicationIdentifier(), "com.quillo.ringfall");
    const AndroidJavaObject activity = Activity();
    EXPECT_EQ(activity.ClassName(), "com.ringfall.engine.RingfallPlayerActivity");
    // rfind with position 0 is a starts-with test; what follows the @ is left unchecked.
    EXPECT_EQ(activity.ToString().rfind("com.ringfall.engine.RingfallPlayerActivity@", 0), 0u)
        << activity.ToString();
    const auto context = activity.Call<AndroidJavaObject>("getApplicationContext");
    EXPECT_EQ(context.ClassName(), "android.app.Application");
    EXPECT_EQ(context, activity.Call<AndroidJavaObject>("getApplicationContext"))
        << "one application context";
    EXPECT_EQ(AndroidJavaClass("android.widget.Toast").GetStatic<int>("LENGTH_SHORT"), 0);
    EXPECT_EQ(AndroidJavaClass("android.widget.Toast").GetStatic<int>("LENGTH_LONG"), 1);
    const AndroidJavaObject text("java.lang.String", {std::string("héllo")});
    EXPECT_EQ(text.ToString(), "héllo");
    // The é takes two bytes and the other four letters one each, which makes 6.
    EXPECT_EQ(text.Call<int>("length"), 6) << "UTF-8 bytes";
    // A default-constructed object stands for Java's null.
    EXPECT_EQ(AndroidJavaObject().ToString(), "null");
}

TEST_F(AndroidBridgeTest, BrokenCallsThrowTheJavaExceptionOfTheirFault) {
    const AndroidJavaObject activity = Activity();
    // Each call is stored and not made here, so that its exception is thrown inside JavaErrorOf.
    // Some of them hold a reference to the activity, which must outlive the table.
    const struct Case {
        const char* label;
        std::function<void()> call;
        const char* exception;
    } cases[] = {
        {"unknown class", [] { AndroidJavaClass("android.widget.Snackbar"); },
         "java.lang.ClassNotFoundException"},
        {"unknown static field",
         [] { AndroidJavaClass("android.widget.Toast").GetStatic<int>("LENGTH_MEDIUM"); },
         "java.lang.NoSuchFieldError"},
        {"unknown method", [&] { activity.Call("finishAffinity"); }, "java.lang.NoSuchMethodError"},
        {"unknown static method", [] { AndroidJavaClass("android.widget.Toast").CallStatic("cancelAll"); },
         "java.lang.NoSuchMethodError"},
        {"call on null", [] { AndroidJavaObject().Call("show"); }, "java.lang.NullPointerException"},
        {"result of another type", [&] { activity.Call<int>("getApplicationContext"); },
         "java.lang.ClassCastException"},
        {"field of another type",
         [] { AndroidJavaClass("android.widget.Toast").GetStatic<std::string>("LENGTH_SHORT"); },
         "java.lang.ClassCastException"},
        {"no constructor", [] { AndroidJavaObject("android.widget.Toast"); },
         "java.lang.InstantiationException"},
        {"wrong argument count", [&] { activity.Call("runOnUiThread"); },
         "java.lang.IllegalArgumentException"},
        {"not a runnable", [&] { activity.Call("runOnUiThread", std::string("run")); },
         "java.lang.IllegalArgumentException"},
        {"null runnable", [&] { activity.Call("runOnUiThread", AndroidJavaObject()); },
         "java.lang.NullPointerException"},
        // Off the UI thread there is no looper, so a toast cannot be made there.
        {"toast off the UI thread", [] { Toast("hi"); }, "java.lang.RuntimeException"},
    };
    // The label names the failing row, since several rows expect the same exception.
    for (const Case& c : cases)
        EXPECT_EQ(JavaErrorOf(c.call), c.exception) << c.label;
}

TEST_F(AndroidBridgeTest, RunOnUiThreadRunsEachTaskOnTheUiThreadInPostingOrder) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> order;  // written on the UI thread only, read after the wait
    std::atomic<bool> allOffMain{true};
    for (int i = 0; i < 50; ++i) {
        // The index is captured by value, as the loop has moved on by the time the task runs.
        OnUi([i, &order, &allOffMain, mainThread] {
            if (std::this_thread::get_id() == mainThread || !AndroidJavaBridge::OnUiThread())
                allOffMain = false;
            order.push_back(i);
        });
    }
    // The vector has no lock of its own, so it may be read only once the posted tasks have
    // finished.
    bridge().WaitForUiThread();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(allOffMain);
    // The answer depends on the calling thread: true inside the tasks above, false here on the
    // main thread.
    EXPECT_FALSE(AndroidJavaBridge::OnUiThread());

    // On the UI thread already, runOnUiThread runs its action at once.
    std::vector<std::string> nested;
    // Had the inner action been queued, it would have run after the outer one ended, giving outer,
    // after, inner.
    OnUi([&nested] {
        nested.push_back("outer");
        OnUi([&nested] { nested.push_back("inner"); });
        nested.push_back("after");
    });
    bridge().WaitForUiThread();
    EXPECT_EQ(nested, (std::vector<std::string>{"outer", "inner", "after"}));
}

TEST_F(AndroidBridgeTest, AThrowingTaskIsLoggedAndTheUiThreadGoesOn) {
    bool ranAfter = false;
    // A plain C++ exception, where the next task fails with the bridge's own type; both have to be
    // caught and logged.
    OnUi([] { throw std::runtime_error("broken runnable"); });
    OnUi([] { Toast("x", "LENGTH_MEDIUM"); });
    // Posted behind the two failing tasks, so it runs only if the UI thread outlived them.
    OnUi([&ranAfter] { ranAfter = true; });
    bridge().WaitForUiThread();
    EXPECT_TRUE(ranAfter);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "broken runnable"));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "java.lang.NoSuchFieldError"));
}

TEST_F(AndroidBridgeTest, ToastsFromSeveralThreadsEachShowTheirOwnTextOnceAtTheNextFrame) {
    Shown shown(bridge());
    constexpr int kThreads = 4;
    constexpr int kEach = 6;
    {
        // The jthreads join at the end of this block, so all 24 runnables have been posted before
        // the frame number is read.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < kEach; ++i) {
                    // The runnable carries its own copy of the text, whatever the poster does next.
                    std::string text = "toast " + std::to_string(t) + "." + std::to_string(i);
                    OnUi([text] { Toast(text); });
                    text = "changed";
                }
            });
        }
    }
    const std::uint64_t requested = engine::Time::frameCount();
    RunFrames(1);
    ASSERT_EQ(shown.texts.size(), 1u) << "one toast on screen at a time";
    EXPECT_EQ(shown.frames[0], requested + 1);
    // One toast is on screen and the other 4 * 6 - 1 = 23 wait, so a single frame was enough to
    // take in everything the threads had posted.
    EXPECT_EQ(bridge().toasts().waiting(), static_cast<std::size_t>(kThreads * kEach - 1));
    // The limit allows 120 frames for each of the 24 toasts, two seconds at 60 frames a second,
    // and 60 more to spare: 2940 in all.
    ASSERT_TRUE(
        RunUntil([&] { return shown.texts.size() == kThreads * kEach; }, 60 * 2 * kThreads * kEach + 60));
    std::map<std::string, int> counts;
    for (const std::string& t : shown.texts)
        ++counts[t];
    // 24 texts were recorded, so 24 different ones leave no room for a repeat. A runnable that had
    // read the poster's later value would show up as "changed" and fail the counts below.
    EXPECT_EQ(counts.size(), static_cast<std::size_t>(kThreads * kEach));
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(counts["toast " + std::to_string(t) + "." + std::to_string(i)], 1);
    }
    // Each poster's toasts keep their order.
    for (int t = 0; t < kThreads; ++t) {
        // Starts below the first index, so that toast 0 passes the greater-than check.
        int last = -1;
        for (const std::string& text : shown.texts) {
            const std::string prefix = "toast " + std::to_string(t) + ".";
            // The threads' toasts may be mixed in any way; skipping the other threads' texts
            // leaves one poster's sequence to check.
            if (text.rfind(prefix, 0) != 0) continue;
            // For "toast 2.5" the prefix is "toast 2.", which leaves "5".
            const int i = std::stoi(text.substr(prefix.size()));
            EXPECT_GT(i, last);
            last = i;
        }
    }
    EXPECT_TRUE(log().Contains(LogLevel::Info, "Toast: toast 0.0"));
}

TEST_F(AndroidBridgeTest, AToastRequestedInAFrameAppearsAtTheStartOfTheNextWhateverTheThreadsTiming) {
    Shown shown(bridge());
    for (int round = 0; round < 20; ++round) {
        OnUi([round] {
            // A slow UI thread still makes the frame: the main thread waits for it.
            if (round % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Toast("round " + std::to_string(round));
        });
        // Read after posting and before any frame runs, so it is the frame in which the toast was
        // asked for, however late the task itself runs.
        const std::uint64_t requested = engine::Time::frameCount();
        // Each short toast is on screen for two seconds; step past it before the next round.
        ASSERT_TRUE(RunUntil([&] { return shown.texts.size() == static_cast<std::size_t>(round + 1); }, 5));
        EXPECT_EQ(shown.frames.back(), requested + 1) << round;
        EXPECT_EQ(shown.texts.back(), "round " + std::to_string(round));
        // A toast still on screen would make the next round's wait its turn and miss the frame
        // expected of it. Two seconds take about 120 frames at 60 a second, so 200 are enough.
        RunUntil([&] { return bridge().toasts().current() == nullptr; }, 200);
    }
}

TEST(AndroidToastQueueTest, ToastsShowOneAtATimeForTheirDurationAndAFullQueueDropsNewOnes) {
    // A static switch that outlasts this test, hence the call at the end that turns the console on
    // again.
    engine::Log::SetConsoleEnabled(false);
    AndroidToastQueue queue;
    std::vector<std::string> shown;
    auto record = [&](const std::string& t) { shown.push_back(t); };
    // The queue is driven by hand with made-up times, so no engine, bridge or real clock takes
    // part.
    queue.Add({"short", AndroidToastQueue::kShortSeconds});
    queue.Add({"long", AndroidToastQueue::kLongSeconds});
    // A null current means that no toast is on screen at that time. The count is the running total
    // of toasts started, not of those visible.
    struct Step {
        double now;
        const char* current;
        std::size_t shownCount;
    };
    // A toast's time runs from the Advance that starts it, not from Add. The short one lasts from
    // 10 to 12, the long one takes over in that same call and ends at 12 + 3.5 = 15.5. The times
    // just before each end show that neither leaves early.
    const Step steps[] = {
        {10.0, "short", 1}, {11.99, "short", 1}, {12.0, "long", 2}, {15.49, "long", 2}, {15.5, nullptr, 2},
    };
    for (const Step& s : steps) {
        queue.Advance(s.now, record);
        if (s.current) {
            ASSERT_NE(queue.current(), nullptr) << s.now;
            EXPECT_EQ(queue.current()->text, s.current) << s.now;
        } else {
            EXPECT_EQ(queue.current(), nullptr) << s.now;
        }
        EXPECT_EQ(shown.size(), s.shownCount) << s.now;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"short", "long"}));

    // Fading in over the first and out over the last 0.15 s.
    queue.Add({"fade", 2.f});
    // The toast starts here and ends at 22. At 20.075 it is 0.075 / 0.15 = half faded in, and at
    // 21.925 it has 0.075 s left and is half faded out.
    queue.Advance(20.0, record);
    EXPECT_FLOAT_EQ(queue.alpha(), 0.f);
    queue.Advance(20.075, record);
    EXPECT_NEAR(queue.alpha(), 0.5f, 1e-3f);
    queue.Advance(21.0, record);
    EXPECT_FLOAT_EQ(queue.alpha(), 1.f);
    queue.Advance(21.925, record);
    EXPECT_NEAR(queue.alpha(), 0.5f, 1e-3f);

    engine::LogCapture log;
    // The fading toast is still current and does not count as waiting, so exactly kMaxWaiting more
    // fit behind it.
    for (std::size_t i = 0; i < AndroidToastQueue::kMaxWaiting; ++i)
        EXPECT_TRUE(queue.Add({std::to_string(i), 2.f}));
    // Add reports the refusal by its result and by a warning that names the text; the toasts
    // already waiting stay as they were.
    EXPECT_FALSE(queue.Add({"one too many", 2.f}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"one too many\" is not shown"));
    EXPECT_EQ(queue.waiting(), AndroidToastQueue::kMaxWaiting);
    engine::Log::SetConsoleEnabled(true);
}

}  // namespace

// Without threads (the browser) the main thread runs the UI thread's tasks where it would wait
// for them: the same order, the same frames.
namespace {
void RunSingleThreaded(engine::EngineConfig& config) {
    config.singleThreaded = true;
}
}  // namespace
using SingleThreadedBridgeTest = testing_support::Reconfigured<AndroidBridgeTest, RunSingleThreaded>;

TEST_F(SingleThreadedBridgeTest, TasksRunOnTheMainThreadInPostingOrderWhereItWouldWaitForThem) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> order;
    // Plain variables will do in this test, as the tasks and the checks share one thread.
    bool allAsUiThread = true;
    for (int i = 0; i < 3; ++i) {
        OnUi([i, &order, &allAsUiThread, mainThread] {
            // The reverse of the threaded test: the task is on the main thread, yet OnUiThread()
            // is true while it runs, so code that asks gets the same answer in both modes.
            if (std::this_thread::get_id() != mainThread || !AndroidJavaBridge::OnUiThread())
                allAsUiThread = false;
            order.push_back("task " + std::to_string(i));
            // Posted from inside a task, it runs at once and not behind task 2, just as on a real
            // UI thread.
            if (i == 1) OnUi([&order] { order.push_back("nested"); });
        });
    }
    EXPECT_TRUE(order.empty()) << "posting only queues";
    bridge().WaitForUiThread();
    EXPECT_EQ(order, (std::vector<std::string>{"task 0", "task 1", "nested", "task 2"}));
    EXPECT_TRUE(allAsUiThread);
    // The main thread counts as the UI thread only while it runs the tasks, not after the wait.
    EXPECT_FALSE(AndroidJavaBridge::OnUiThread());

    Shown shown(bridge());
    OnUi([] { Toast("from the queue"); });
    const std::uint64_t requested = engine::Time::frameCount();
    // There is no WaitForUiThread here: running a frame has to work off the queue by itself for
    // the toast to appear.
    ASSERT_TRUE(RunUntil([&] { return !shown.texts.empty(); }, 5));
    EXPECT_EQ(shown.texts, (std::vector<std::string>{"from the queue"}));
    EXPECT_EQ(shown.frames.back(), requested + 1) << "at the start of the next frame, as with the thread";
}
