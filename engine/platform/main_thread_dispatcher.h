#pragma once
// Work handed to the main thread from any other thread (an emulated Android UI thread, a network
// callback), run at the start of the next frame in the order it was posted.
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/subsystem.h"

namespace engine {

class MainThreadDispatcher : public Subsystem {
  public:
    /// Queues `task` for the next frame; safe from any thread.
    void Post(std::function<void()> task);
    /// Runs, in FIFO order, every task posted before this call; tasks they post wait for the next
    /// frame. A task that throws is logged and the rest still run.
    void BeginFrame() override;
    /// Tasks waiting to run.
    std::size_t pendingCount() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    /// Whether tasks_ may hold anything, set under the mutex by Post: most frames nothing was
    /// posted, which BeginFrame reads without taking the lock (release/acquire, so the tasks a
    /// waited-for thread posted are seen).
    std::atomic<bool> posted_{false};
};

}  // namespace engine
