/*
 * Task and TaskSource are two handles on one shared State, whose mutex guards the done flag, the
 * error and a single continuation. The source settles the state once. The continuation runs in
 * Complete when it was registered first, or in OnCompleted when the task was already done, and in
 * both cases with the mutex released so that it can query the same task.
 */
#include "simulated/adnetworks/sdk_task.h"

#include <utility>

namespace adnetworks {

bool Task::IsCompleted() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

bool Task::IsFaulted() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->done && state_->error;
}

void Task::GetResult() const {
    if (!state_) return;
    std::exception_ptr error;
    {
        std::lock_guard lock(state_->mutex);
        // A pending task has no error yet and would return here like a successful one, hence the
        // rule to check IsCompleted first.
        error = state_->error;
    }
    if (error) std::rethrow_exception(error);
}

void Task::OnCompleted(std::function<void()> continuation) const {
    if (!state_ || !continuation) return;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->done) {
            state_->continuation = std::move(continuation);
            return;
        }
    }
    continuation();
}

TaskSource::TaskSource() : state_(std::make_shared<task_detail::State>()) {}

TaskSource::~TaskSource() {
    Abandon();
}

TaskSource::TaskSource(TaskSource&& other) noexcept : state_(std::move(other.state_)) {}

TaskSource& TaskSource::operator=(TaskSource&& other) noexcept {
    if (this != &other) {
        // The task held so far must be abandoned before its state is replaced, or its continuation
        // would stay stored with nobody left to complete it.
        Abandon();
        state_ = std::move(other.state_);
    }
    return *this;
}

void TaskSource::SetResult() {
    Complete(nullptr);
}

void TaskSource::SetException(std::exception_ptr error) {
    Complete(std::move(error));
}

void TaskSource::Complete(std::exception_ptr error) {
    if (!state_) return;
    std::function<void()> continuation;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->done) return;
        state_->done = true;
        state_->error = std::move(error);
        continuation = std::move(state_->continuation);
        state_->continuation = nullptr;
    }
    if (continuation) continuation();
}

void TaskSource::Abandon() {
    if (!state_) return;
    std::function<void()> dropped;
    {
        std::lock_guard lock(state_->mutex);
        // done stays false, so remaining Task handles keep reporting an abandoned task as not
        // completed.
        if (!state_->done) {
            dropped = std::move(state_->continuation);
            state_->continuation = nullptr;
        }
    }
    // Destroyed outside the lock: it may own a suspended coroutine whose frame holds this task.
    dropped = nullptr;
    state_.reset();
}

}  // namespace adnetworks
