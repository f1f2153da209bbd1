#pragma once
// The result of an asynchronous SDK operation (the Nexa network's initialisation, load and show).
// The network completes it on its own thread; whoever waits registers one continuation, which
// runs on the completing thread (or at once when the task is already done), and then reads the
// outcome, rethrown as the network's exception when it failed.
//
// A task whose network goes away without completing it (the engine shutting down) is abandoned:
// its continuation is destroyed without being called, so whatever it holds is released.
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace adnetworks {

namespace task_detail {
struct State {
    std::mutex mutex;
    bool done = false;
    std::exception_ptr error;
    std::function<void()> continuation;
};
}  // namespace task_detail

class Task {
  public:
    /// An empty task (completes nothing; valid() is false).
    Task() = default;

    bool valid() const { return static_cast<bool>(state_); }
    /// Whether the operation has finished, successfully or not.
    bool IsCompleted() const;
    /// Whether it finished with an error.
    bool IsFaulted() const;
    /// Rethrows the operation's error; returns when it succeeded. Only once IsCompleted.
    void GetResult() const;
    /// Runs `continuation` once the task completes, on the completing thread, or now when it
    /// already has. One continuation per task; a second replaces a pending first.
    void OnCompleted(std::function<void()> continuation) const;

  private:
    friend class TaskSource;
    explicit Task(std::shared_ptr<task_detail::State> state) : state_(std::move(state)) {}
    std::shared_ptr<task_detail::State> state_;
};

/// The network's side of a task: completes it once. Destroying an uncompleted source abandons the
/// task (see above).
class TaskSource {
  public:
    TaskSource();
    ~TaskSource();
    TaskSource(TaskSource&&) noexcept;
    TaskSource& operator=(TaskSource&&) noexcept;
    TaskSource(const TaskSource&) = delete;
    TaskSource& operator=(const TaskSource&) = delete;

    Task task() const { return Task(state_); }
    /// Completes the task successfully; later completions are ignored.
    void SetResult();
    /// Completes the task with `error`; later completions are ignored.
    void SetException(std::exception_ptr error);

  private:
    void Complete(std::exception_ptr error);
    void Abandon();
    std::shared_ptr<task_detail::State> state_;
};

}  // namespace adnetworks
