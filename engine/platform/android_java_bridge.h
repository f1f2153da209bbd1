#pragma once
// The emulated Android Java bridge: the classes a phone game reaches through the platform's Java
// bridge, looked up by their Java names, with a real "UI thread" of the activity that
// runOnUiThread posts to, and android.widget.Toast putting its text on screen.
//
// Threads. The class table is filled in the constructor and only read afterwards, so any
// thread may look classes up and call methods. Work crosses to the UI thread as a task that
// carries its data by value (the runnable). Toasts shown there are handed back to the main
// thread under a lock and appear at the start of the next frame: the main thread first waits
// until the UI thread has run everything posted before the frame began, so a headless run puts
// every toast on screen at the same frame whatever the threads' timing.
//
// An engine without threads (EngineConfig::singleThreaded) has no UI thread: the main thread runs
// the posted tasks itself, in posting order, where it would wait for them at a frame start.
//
// Off Android the bridge is installed but closed: looking a class up throws
// java.lang.UnsatisfiedLinkError, as a phone-only call does on a desktop build.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"
#include "engine/platform/android_java_object.h"
#include "engine/platform/android_toast_queue.h"
#include "engine/platform/application_identity.h"
#include "engine/platform/platform.h"

namespace engine::android {

/// Base of the emulated objects; each class keeps its own data in a derived record. Immutable
/// once made, so handles can be shared between threads.
struct JavaInstance {
    explicit JavaInstance(const JavaClassDef& cls);
    virtual ~JavaInstance() = default;
    const JavaClassDef* classDef;
    std::uint64_t identity;  ///< What toString() shows after the '@'.
};

/// One emulated class: static fields and methods, instance methods, an optional constructor.
/// Methods receive their arguments and check them as the Java method would.
struct JavaClassDef {
    using StaticMethod = std::function<JavaValue(const JavaArgs&)>;
    using Method = std::function<JavaValue(const AndroidJavaObject& self, const JavaArgs&)>;
    using Constructor = std::function<std::shared_ptr<const JavaInstance>(const JavaArgs&)>;

    explicit JavaClassDef(std::string className) : name(std::move(className)) {}

    std::string name;
    std::unordered_map<std::string, JavaValue> staticFields;
    std::unordered_map<std::string, StaticMethod> staticMethods;
    std::unordered_map<std::string, Method> methods;
    Constructor constructor;
};

class AndroidJavaBridge : public Subsystem {
  public:
    /// The player class's static field holding the running activity.
    static constexpr const char* kCurrentActivityField = "currentActivity";
    /// Longest the main thread waits at a frame start for the UI thread, seconds of wall clock.
    static constexpr double kUiThreadWaitSeconds = 2.0;

    /// Open on Android, closed elsewhere; `names` gives the application's player and activity
    /// classes (the player class is offered only when it has a name).
    AndroidJavaBridge(RuntimePlatform platform, const ApplicationNames& names);
    ~AndroidJavaBridge() override;
    AndroidJavaBridge(const AndroidJavaBridge&) = delete;
    AndroidJavaBridge& operator=(const AndroidJavaBridge&) = delete;

    /// The running engine's open bridge; throws java.lang.UnsatisfiedLinkError when there is none
    /// (no engine, or not on Android). Callable from any thread while the engine runs.
    static AndroidJavaBridge& Running();
    bool open() const { return open_; }
    /// The application's player class, whose static field holds the running activity.
    const std::string& playerClass() const { return playerClass_; }

    /// The class named `name`; throws java.lang.ClassNotFoundException.
    const JavaClassDef& FindClass(const std::string& name) const;

    /// Queues `task` for the UI thread (started on first use); tasks run one at a time in posting
    /// order. A task that throws is logged; the UI thread goes on. Safe from any thread.
    void RunOnUiThread(std::function<void()> task);
    /// True on the bridge's UI thread (the only thread with a Java looper).
    static bool OnUiThread();
    /// Blocks until the UI thread has run every task posted before the call (at most
    /// kUiThreadWaitSeconds; a longer wait is logged and given up). Returns the number of tasks
    /// posted so far. Main thread (on the UI thread it returns at once).
    std::uint64_t WaitForUiThread();

    /// Puts `text` on screen for `seconds` after the toasts before it (Toast.show). Any thread.
    void ShowToast(std::string text, float seconds);
    /// The toasts on screen and waiting (main thread).
    const AndroidToastQueue& toasts() const { return toasts_; }
    /// Raised on the main thread with a toast's text when it appears on screen.
    Event<AndroidJavaBridge, const std::string&> toastShown;

    /// Waits for the UI thread, then moves the toasts it showed onto the screen queue and advances
    /// that queue on the unscaled clock.
    void BeginFrame() override;

  private:
    void AddClass(JavaClassDef def);
    void RegisterClasses();
    void UiThreadMain();
    /// Runs the first queued task as the UI thread would; callers hold `lock` on mutex_.
    void RunNextTask(std::unique_lock<std::mutex>& lock);

    struct ShownToast {
        AndroidToastQueue::Request request;
        std::uint64_t task = 0;  ///< Number of the UI-thread task that showed it; 0 off that thread.
    };

    RuntimePlatform platform_;
    bool open_;
    std::string playerClass_;
    std::string activityClass_;
    bool singleThreaded_ = false;  ///< The main thread runs the tasks (no UI thread is started).
    std::unordered_map<std::string, std::unique_ptr<JavaClassDef>> classes_;

    // The UI thread's queue; everything below the mutex is guarded by it.
    std::mutex mutex_;
    std::condition_variable wake_;     ///< Work arrived or stop asked (UI thread waits).
    std::condition_variable drained_;  ///< Posted tasks finished (main thread waits).
    std::deque<std::function<void()>> tasks_;
    std::uint64_t posted_ = 0;    ///< Tasks ever queued.
    std::uint64_t finished_ = 0;  ///< Tasks ever run to their end.
    bool stopping_ = false;
    std::vector<ShownToast> shownOnUiThread_;
    std::thread uiThread_;  ///< Started by the first RunOnUiThread (under the mutex).

    AndroidToastQueue toasts_;  ///< Main thread only.
};

}  // namespace engine::android
