#include "engine/platform/android_java_bridge.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine::android {

namespace {

// A process has one Java VM; the open bridge of the running engine stands for it, so that
// handles used on any thread find their classes without reaching into the engine's services.
std::atomic<AndroidJavaBridge*> g_running{nullptr};
std::atomic<std::uint64_t> g_nextIdentity{1};

// The task number a UI-thread task runs under (0 elsewhere): toasts it shows are tagged with it.
thread_local std::uint64_t t_uiTask = 0;
thread_local bool t_onUiThread = false;

}  // namespace

JavaInstance::JavaInstance(const JavaClassDef& cls)
    : classDef(&cls), identity(g_nextIdentity.fetch_add(1, std::memory_order_relaxed)) {}

AndroidJavaBridge::AndroidJavaBridge(RuntimePlatform platform, const ApplicationNames& names)
    : platform_(platform),
      open_(platform == RuntimePlatform::Android),
      playerClass_(names.javaPlayerClass),
      activityClass_(names.javaActivityClass.empty() ? "android.app.Activity" : names.javaActivityClass) {
    if (!open_) return;
    const Engine* engine = Engine::Current();
    singleThreaded_ = engine && engine->config().singleThreaded;
    g_nextIdentity.store(1, std::memory_order_relaxed);  // the same object names on every run
    RegisterClasses();
    AndroidJavaBridge* expected = nullptr;
    if (!g_running.compare_exchange_strong(expected, this))
        Log::Warning("A second Android Java bridge was made; handles keep using the first one.");
}

AndroidJavaBridge::~AndroidJavaBridge() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (uiThread_.joinable()) uiThread_.join();
    AndroidJavaBridge* self = this;
    g_running.compare_exchange_strong(self, nullptr);
}

AndroidJavaBridge& AndroidJavaBridge::Running() {
    AndroidJavaBridge* bridge = g_running.load(std::memory_order_acquire);
    if (!bridge)
        throw AndroidJavaException("java.lang.UnsatisfiedLinkError",
                                   "the Java bridge exists only when the game runs on Android");
    return *bridge;
}

void AndroidJavaBridge::AddClass(JavaClassDef def) {
    auto owned = std::make_unique<JavaClassDef>(std::move(def));
    const std::string name = owned->name;
    classes_[name] = std::move(owned);
}

const JavaClassDef& AndroidJavaBridge::FindClass(const std::string& name) const {
    if (!open_)
        throw AndroidJavaException("java.lang.UnsatisfiedLinkError",
                                   "the Java bridge exists only when the game runs on Android");
    auto it = classes_.find(name);
    if (it == classes_.end()) throw AndroidJavaException("java.lang.ClassNotFoundException", name);
    return *it->second;
}

bool AndroidJavaBridge::OnUiThread() {
    return t_onUiThread;
}

void AndroidJavaBridge::RunOnUiThread(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (!singleThreaded_ && !uiThread_.joinable())
        uiThread_ = std::thread(&AndroidJavaBridge::UiThreadMain, this);
    tasks_.push_back(std::move(task));
    ++posted_;
    wake_.notify_one();
}

void AndroidJavaBridge::UiThreadMain() {
    t_onUiThread = true;
    pthread_setname_np(pthread_self(), "android-ui");
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        // Work still queued when the activity goes away is dropped, as on the phone.
        if (stopping_) return;
        RunNextTask(lock);
    }
}

void AndroidJavaBridge::RunNextTask(std::unique_lock<std::mutex>& lock) {
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    t_uiTask = finished_ + 1;
    const bool wasOnUiThread = t_onUiThread;
    t_onUiThread = true;
    lock.unlock();
    try {
        task();
    } catch (const std::exception& e) {
        Log::Error(std::string("Uncaught exception on the Android UI thread: ") + e.what());
    } catch (...) {
        Log::Error("Uncaught exception on the Android UI thread.");
    }
    task = nullptr;  // the runnable's captures go before the main thread hears it is done
    lock.lock();
    t_onUiThread = wasOnUiThread;
    t_uiTask = 0;
    ++finished_;
    drained_.notify_all();
}

std::uint64_t AndroidJavaBridge::WaitForUiThread() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = posted_;
    if (OnUiThread() || finished_ >= target) return target;
    if (singleThreaded_) {
        // What was posted before this point runs now; what those tasks post waits for the next.
        while (finished_ < target && !tasks_.empty() && !stopping_)
            RunNextTask(lock);
        return target;
    }
    const auto limit = std::chrono::duration<double>(kUiThreadWaitSeconds);
    if (!drained_.wait_for(lock, limit, [&] { return finished_ >= target || stopping_; }))
        Log::Warning("The Android UI thread is still busy after " + std::to_string(kUiThreadWaitSeconds) +
                     " s; the frame goes on without it.");
    return target;
}

void AndroidJavaBridge::ShowToast(std::string text, float seconds) {
    Log::Info("Toast: " + text);
    std::lock_guard lock(mutex_);
    shownOnUiThread_.push_back({{std::move(text), seconds}, t_uiTask});
}

void AndroidJavaBridge::BeginFrame() {
    if (!open_) return;
    const std::uint64_t upTo = WaitForUiThread();
    std::vector<AndroidToastQueue::Request> arrived;
    {
        std::lock_guard lock(mutex_);
        // Only what the tasks waited for goes on screen now; a task that another thread posted
        // meanwhile shows its toast at the next frame.
        std::erase_if(shownOnUiThread_, [&](ShownToast& shown) {
            if (shown.task > upTo) return false;
            arrived.push_back(std::move(shown.request));
            return true;
        });
    }
    for (auto& request : arrived)
        toasts_.Add(std::move(request));
    Engine* engine = Engine::Current();
    const double now = engine ? engine->timeState().unscaledTime : 0.0;
    toasts_.Advance(now, [this](const std::string& text) {
        toastShown.RaiseCatching(
            [](const char* what) { Log::Error(std::string("A toast listener failed: ") + what); }, text);
    });
}

}  // namespace engine::android
