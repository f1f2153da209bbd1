#pragma once
// Frame routines on C++20 coroutines.
//
// A routine is a coroutine returning `Routine`. It is started on a component
// (`component.StartRoutine(...)`): the first step runs at once, inside that call; later steps run
// once per frame in the engine's routine phase, after every Update. A step ends at one of:
//   co_await NextFrame();                 resume in the next frame
//   co_await WaitSeconds(s);              resume once s seconds of scaled game time have passed
//   co_await WaitUntil(predicate);        resume in the first frame the predicate holds (tested
//                                         at once, then once per frame)
//   co_await WaitRoutine(handle);         resume when another started routine has ended
//   co_await Child();                     run a nested routine to its end, then go on (a nested
//                                         routine that ends within its first step costs no frame)
// Stopping a routine, deactivating its object or destroying its component ends it: no further step
// runs and its frame is destroyed.
//
// Two rules keep routines sound on g++ 12:
//  - write routines as member functions or free functions taking their inputs by value; a
//    capturing lambda that is itself a coroutine dies with its captures;
//  - do not build a closure that captures non-trivial objects by value (or a brace-initialised
//    aggregate) in the same statement as a co_await: name it first, then co_await.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class RoutineScheduler;
struct RoutineState;

class Routine {
  public:
    struct promise_type {
        std::exception_ptr exception;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Whether this holds a routine that has not been started.
    bool valid() const { return static_cast<bool>(handle_); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    class ChildAwaiter;
    /// Runs this routine nested in the awaiting one.
    ChildAwaiter operator co_await() &&;

  private:
    Handle handle_;
};

/// A started routine; reads as ended once the routine finished or was stopped.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    /// True while the routine can still take steps.
    bool IsRunning() const;
    /// True once the routine has finished or been stopped (also for an empty handle).
    bool IsDone() const { return !IsRunning(); }
    explicit operator bool() const { return static_cast<bool>(state_); }
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

  private:
    std::shared_ptr<RoutineState> state_;
};

class Routine::ChildAwaiter {
  public:
    explicit ChildAwaiter(Routine child) : child_(std::move(child)) {}
    bool await_ready() const noexcept { return !child_.valid(); }
    bool await_suspend(std::coroutine_handle<> parent);
    void await_resume();

  private:
    Routine child_;
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
    return ChildAwaiter(std::move(*this));
}

/// Resume in the next frame.
class NextFrame {
  public:
    NextFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};

/// Resume once `seconds` of scaled game time have passed (never in the same frame).
class WaitSeconds {
  public:
    explicit WaitSeconds(float seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}

  private:
    float seconds_;
};

/// Resume in the first frame in which `predicate` holds; a predicate that holds already does not
/// suspend.
class WaitUntil {
  public:
    explicit WaitUntil(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
    bool await_ready();
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}

  private:
    std::function<bool()> predicate_;
};

/// Resume when another started routine has ended (at once when it already has).
class WaitRoutine {
  public:
    explicit WaitRoutine(RoutineHandle other) : other_(std::move(other)) {}
    bool await_ready() const noexcept { return other_.IsDone(); }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}

  private:
    RoutineHandle other_;
};

/// Runs every started routine once per frame. Owned by the engine.
class RoutineScheduler {
  public:
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    /// Starts `routine` for `owner` and runs its first step now. An exception escaping a step ends
    /// the routine and is handed to `onError`.
    RoutineHandle Start(Routine routine, const void* owner, ErrorHandler onError);
    /// Resumes, in start order, every routine whose wait is over (the engine's routine phase).
    void ResumeAll();
    /// Ends one routine without further steps.
    void Stop(const RoutineHandle& handle);
    /// Ends every routine of `owner`.
    void StopAll(const void* owner);
    /// Number of routines of `owner` still running.
    int RunningCount(const void* owner) const;
    /// Number of routines still running.
    int RunningCount() const;
    /// Game time and frame number the waits are measured against; set by the engine each frame.
    void SetClock(double time, std::uint64_t frame) {
        time_ = time;
        frame_ = frame;
    }
    double time() const { return time_; }
    std::uint64_t frame() const { return frame_; }

  private:
    void RunStep(const std::shared_ptr<RoutineState>& state);
    bool WaitIsOver(RoutineState& state);
    void StopState(RoutineState& state);

    std::vector<std::shared_ptr<RoutineState>> routines_;
    double time_ = 0.0;
    std::uint64_t frame_ = 0;
    bool resuming_ = false;
};

}  // namespace engine
