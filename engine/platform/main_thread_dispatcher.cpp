/*
 * Collects tasks under a lock and runs them in posting order at the next frame start; one that
 * throws is logged and the rest still run.
 */
#include "engine/platform/main_thread_dispatcher.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace engine {

void MainThreadDispatcher::Post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    posted_.store(true, std::memory_order_release);
}

void MainThreadDispatcher::BeginFrame() {
    if (!posted_.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Running the batch outside the lock lets a task call Post; what it posts waits for the
        // next BeginFrame.
        batch.swap(tasks_);
        // Cleared under the lock, so a Post after the swap sets it again and is not missed.
        posted_.store(false, std::memory_order_relaxed);
    }
    for (auto& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error(std::string("A main-thread task failed: ") + e.what());
        } catch (...) {
            Log::Error("A main-thread task failed with an unknown exception.");
        }
    }
}

std::size_t MainThreadDispatcher::pendingCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace engine
