#include "adsmanager/main_thread.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace quillo::ads {

namespace {

/// A routine waiting for a task: resumed once, or destroyed if it never is (its task abandoned
/// at shutdown, its owner gone, the dispatcher dropping its queue).
class SuspendedRoutine {
  public:
    SuspendedRoutine(std::coroutine_handle<> handle, LifeToken owner)
        : handle_(handle), owner_(std::move(owner)) {}
    SuspendedRoutine(const SuspendedRoutine&) = delete;
    SuspendedRoutine& operator=(const SuspendedRoutine&) = delete;
    ~SuspendedRoutine() {
        if (handle_) handle_.destroy();
    }

    void Resume() {
        std::coroutine_handle<> handle = std::exchange(handle_, {});
        if (!handle) return;
        if (owner_.expired()) {
            handle.destroy();
        } else {
            handle.resume();
        }
    }

  private:
    std::coroutine_handle<> handle_;
    LifeToken owner_;
};

}  // namespace

void FireAndForget::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("An asynchronous advert routine failed: ") + e.what());
    } catch (...) {
        engine::Log::Error("An asynchronous advert routine failed with an unknown exception.");
    }
}

ResumeOnMainThread::ResumeOnMainThread(adnetworks::Task task, LifeToken owner)
    : task_(std::move(task)),
      owner_(std::move(owner)),
      dispatcher_(&engine::Engine::Get().Service<engine::MainThreadDispatcher>()) {}

void ResumeOnMainThread::await_suspend(std::coroutine_handle<> handle) {
    auto routine = std::make_shared<SuspendedRoutine>(handle, owner_);
    engine::MainThreadDispatcher* dispatcher = dispatcher_;
    // Runs on the network's thread when the task completes; the routine itself resumes on the
    // main thread.
    task_.OnCompleted([dispatcher, routine] { dispatcher->Post([routine] { routine->Resume(); }); });
}

}  // namespace quillo::ads
