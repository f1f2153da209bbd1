#pragma once
// Bringing the networks' results onto the game's main thread, where every provider handler runs.
//
//   ad->OnAdLoaded += PostToMainThread(life, [this] { ... });
//       an SDK event raised on the network's thread posts the handler, with copies of its
//       arguments, to the engine's MainThreadDispatcher; there it is skipped once `life` has died.
//   FireAndForget Load() { ResumeOnMainThread loaded(ad->LoadAsync(), life); co_await loaded; ... }
//       an asynchronous routine that the caller does not await: it runs on the main thread until
//       it awaits an SDK task and resumes on the main thread once the task has completed; a routine
//       whose owner has died meanwhile is destroyed instead of resumed. An error escaping it goes to
//       the engine log.
// Name awaiters before awaiting them (g++ 12 destroys some temporaries of a co_await twice).
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/engine.h"
#include "engine/platform/main_thread_dispatcher.h"
#include "simulated/adnetworks/sdk_task.h"

namespace quillo::ads {

/// The life token of whatever a posted handler or a suspended routine belongs to.
using LifeToken = std::weak_ptr<const void>;

class FireAndForget {
  public:
    struct promise_type {
        FireAndForget get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        /// Reports the escaping error as an engine error line.
        void unhandled_exception() noexcept;
    };
};

class ResumeOnMainThread {
  public:
    ResumeOnMainThread(adnetworks::Task task, LifeToken owner);

    bool await_ready() const noexcept { return task_.IsCompleted(); }
    void await_suspend(std::coroutine_handle<> handle);
    /// Rethrows the task's error.
    void await_resume() const { task_.GetResult(); }

  private:
    adnetworks::Task task_;
    LifeToken owner_;
    engine::MainThreadDispatcher* dispatcher_;
};

/// A handler for an SDK event with arguments `Args`, raised on any thread: see above.
template <class... Args, class Handler>
std::function<void(const Args&...)> PostToMainThread(LifeToken owner, Handler handler) {
    engine::MainThreadDispatcher* dispatcher = &engine::Engine::Get().Service<engine::MainThreadDispatcher>();
    return [dispatcher, owner = std::move(owner), handler = std::move(handler)](const Args&... args) {
        dispatcher->Post([owner, handler, args...] {
            if (owner.lock()) handler(args...);
        });
    };
}

}  // namespace quillo::ads
