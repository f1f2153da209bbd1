// The game's toasts: ToastMessage hands each request to the Android UI thread with its own text;
// PlatformUtils toasts from the calling thread. Also run under ThreadSanitizer.
#include "game/shell/toast_message.h"

#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/android_java_bridge.h"
#include "game/shell/platform_utils.h"
#include "tests/support/toast_watch_test.h"

namespace {

using engine::LogLevel;
using engine::android::AndroidJavaBridge;
using engine::android::AndroidJavaException;
using testing::ElementsAre;

class ToastTest : public testing_support::ToastWatchTest {
  protected:
    // Counts root objects named "T", the name under which the ToastMessage singleton lives, so a
    // second singleton would show as 2. Children of other objects are not searched.
    std::size_t ToastObjects() {
        std::size_t n = 0;
        for (engine::GameObject* root : engine().world().roots())
            n += root->name() == "T" ? 1 : 0;
        return n;
    }
};

TEST_F(ToastTest, TheFirstRequestCreatesTheToastSingletonWhichLooksTheActivityUpOnce) {
    EXPECT_EQ(ToastObjects(), 0u);
    ToastMessage::ShowToastOnUiThread("hello");
    // Counted before Instance() is called, so it must have been the request itself that created
    // the object.
    EXPECT_EQ(ToastObjects(), 1u);
    ToastMessage* toast = ToastMessage::Instance();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->Initialized());
    EXPECT_EQ(toast->ToastString(), "hello");
    // The text stops at "@" because what follows the class name in Java's default string form
    // differs from run to run.
    EXPECT_TRUE(
        log().Contains(LogLevel::Info, "Current Activity : com.ringfall.engine.RingfallPlayerActivity@"));
    ToastMessage::ShowToastOnUiThread("again");
    EXPECT_EQ(ToastObjects(), 1u);
    int lookups = 0;
    // `rfind(prefix, 0) == 0` tests whether a message starts with the prefix. After two requests
    // the count must still be 1, which shows that the activity was kept after the first lookup.
    for (const auto& e : log().Snapshot())
        lookups += e.message.rfind("Current Activity : ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(lookups, 1);
    RunUntilShown(2);
    EXPECT_TRUE(log().Contains(LogLevel::Info, "T (ToastMessage): Running on UI thread"));
    EXPECT_TRUE(log().Contains(LogLevel::Info, "Toast: hello"));
}

// Four requests are made before any frame runs, so all are pending while the singleton already
// holds "four". A runnable that read the singleton's text when it ran would show "four" each time.
TEST_F(ToastTest, RequestsInARowEachShowTheirOwnTextInTheirOrder) {
    // The runnable carries its own copy: the singleton keeps only the latest text.
    for (const char* text : {"one", "two", "three", "four"})
        ToastMessage::ShowToastOnUiThread(text);
    EXPECT_EQ(ToastMessage::Instance()->ToastString(), "four");
    const std::uint64_t asked = engine::Time::frameCount();
    // A single frame shows "one" only; the other toasts wait their turn although they were
    // requested in the same frame.
    RunFrames(1);
    EXPECT_THAT(shown, ElementsAre("one")) << "at the start of the next frame";
    EXPECT_EQ(engine::Time::frameCount(), asked + 1);
    RunUntilShown(4);
    EXPECT_THAT(shown, ElementsAre("one", "two", "three", "four"));
}

TEST_F(ToastTest, ToastsFromRunnablesOfSeveralThreadsEachShowTheirOwnText) {
    constexpr int kThreads = 3;
    // Looked up once on the test's thread; each worker then captures its own copy of the object.
    const auto activity =
        engine::android::AndroidJavaClass(AndroidJavaBridge::Running().playerClass())
            .GetStatic<engine::android::AndroidJavaObject>(AndroidJavaBridge::kCurrentActivityField);
    {
        // The jthreads join when this block closes, so every runnable has been posted before
        // RunUntilShown starts running frames.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t, activity] {
                const std::string text = "from thread " + std::to_string(t);
                // The runnable copies `text`, since the thread's local string may be gone by the
                // time the UI thread runs it. ShowToast makes no hop of its own, so the runnable
                // supplies the right thread.
                activity.Call("runOnUiThread", engine::android::AndroidJavaRunnable(
                                                   [text] { PlatformUtils::ShowToast(text); }));
            });
        }
    }
    RunUntilShown(kThreads);
    // The threads may post in any order, so a sorted copy is compared.
    std::vector<std::string> sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_THAT(sorted, ElementsAre("from thread 0", "from thread 1", "from thread 2"));
}

TEST_F(ToastTest, PlatformUtilsToastsOnlyWhereAToastCanBeMade) {
    const auto context = PlatformUtils::Context();
    EXPECT_EQ(context.ClassName(), "android.app.Application");
    // No hop to the UI thread: from the main thread the phone refuses, and so does the bridge.
    try {
        PlatformUtils::ShowToast("from main");
        ADD_FAILURE() << "no error";
    } catch (const AndroidJavaException& e) {
        EXPECT_EQ(e.javaClass(), "java.lang.RuntimeException");
        EXPECT_THAT(e.what(), testing::HasSubstr("Looper.prepare()"));
    }
    // The exception alone doesn't prove that nothing was queued; these frames would bring a late
    // toast to light.
    RunFrames(130);
    EXPECT_TRUE(shown.empty());
}

class ToastOffAndroidTest : public ToastTest {
  protected:
    void SetUp() override {
        // Set before the base SetUp so that the engine already starts on this platform.
        platform = "linux";
        ToastTest::SetUp();
    }
};

// Off Android the two paths differ: ToastMessage ignores the request without creating its
// singleton or logging any info, while PlatformUtils throws because it goes straight to the
// bridge.
TEST_F(ToastOffAndroidTest, RequestsDoNothingAndTheBridgeIsClosed) {
    ToastMessage::ShowToastOnUiThread("nothing");
    RunFrames(10);
    EXPECT_EQ(ToastObjects(), 0u) << "not even the singleton is made";
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(log().Count(LogLevel::Info), 0);
    EXPECT_THROW(PlatformUtils::ShowToast("nothing"), AndroidJavaException);
    for (const char* other : {"ios", "windows", "webgl"}) {
        // Restarts for each platform, so the counts below can't include objects left from the
        // previous one.
        RestartOn(other);
        ToastMessage::ShowToastOnUiThread("nothing");
        RunFrames(2);
        EXPECT_EQ(ToastObjects(), 0u) << other;
        EXPECT_TRUE(shown.empty()) << other;
    }
}

}  // namespace
