#include "engine/routine/routine.h"

#include <algorithm>

#include "engine/routine/routine_state.h"

namespace engine {

namespace {
// The routine whose step is running on this thread (steps nest when a step starts a routine).
thread_local RoutineState* t_current = nullptr;

RoutineState& Current() {
    // Awaiting outside a started routine is a programming error; fail loudly rather than corrupt.
    if (!t_current) std::terminate();
    return *t_current;
}

void DestroyFrames(RoutineState& state) {
    while (!state.stack.empty()) {
        state.stack.back().destroy();
        state.stack.pop_back();
    }
    state.until = nullptr;
    state.other.reset();
}
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool RoutineHandle::IsRunning() const {
    return state_ && !state_->done;
}

bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<>) {
    // The scheduler's step loop sees the new top of the stack and runs it at once; no recursion,
    // so long chains of nested routines that end synchronously cannot overflow the stack.
    RoutineState& state = Current();
    state.stack.push_back(child_.Release());
    state.wait = RoutineState::Wait::None;
    return true;
}

void Routine::ChildAwaiter::await_resume() {
    RoutineState& state = Current();
    if (state.childException) {
        auto ex = state.childException;
        state.childException = nullptr;
        std::rethrow_exception(ex);
    }
}

void NextFrame::await_suspend(std::coroutine_handle<>) {
    RoutineState& state = Current();
    state.wait = RoutineState::Wait::NextFrame;
    state.yieldFrame = state.scheduler->frame();
}

void WaitSeconds::await_suspend(std::coroutine_handle<>) {
    RoutineState& state = Current();
    state.wait = RoutineState::Wait::Seconds;
    state.yieldFrame = state.scheduler->frame();
    state.resumeAt = state.scheduler->time() + static_cast<double>(seconds_);
}

bool WaitUntil::await_ready() {
    return predicate_ && predicate_();
}

void WaitUntil::await_suspend(std::coroutine_handle<>) {
    RoutineState& state = Current();
    state.wait = RoutineState::Wait::Until;
    state.yieldFrame = state.scheduler->frame();
    state.until = std::move(predicate_);
}

void WaitRoutine::await_suspend(std::coroutine_handle<>) {
    RoutineState& state = Current();
    state.wait = RoutineState::Wait::Routine;
    state.yieldFrame = state.scheduler->frame();
    state.other = other_.state();
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& state : routines_) {
        state->done = true;
        if (state->running == 0) DestroyFrames(*state);
    }
}

RoutineHandle RoutineScheduler::Start(Routine routine, const void* owner, ErrorHandler onError) {
    if (!routine.valid()) return {};
    auto state = std::make_shared<RoutineState>();
    state->scheduler = this;
    state->owner = owner;
    state->onError = std::move(onError);
    state->stack.push_back(routine.Release());
    routines_.push_back(state);
    RunStep(state);
    return RoutineHandle(state);
}

void RoutineScheduler::RunStep(const std::shared_ptr<RoutineState>& statePtr) {
    RoutineState& state = *statePtr;
    RoutineState* previous = t_current;
    t_current = &state;
    ++state.running;
    state.wait = RoutineState::Wait::None;
    while (!state.done && !state.stack.empty()) {
        Routine::Handle top = state.stack.back();
        top.resume();
        if (state.done) break;
        if (!top.done()) {
            // Either a wait was set (the step is over) or a nested routine was pushed (run it now).
            if (state.stack.back() != top) continue;
            break;
        }
        std::exception_ptr ex = top.promise().exception;
        top.destroy();
        state.stack.pop_back();
        if (state.stack.empty()) {
            state.done = true;
            if (ex && state.onError) state.onError(ex);
        } else {
            state.childException = ex;
        }
    }
    --state.running;
    t_current = previous;
    if (state.done && state.running == 0) DestroyFrames(state);
}

bool RoutineScheduler::WaitIsOver(RoutineState& state) {
    switch (state.wait) {
        case RoutineState::Wait::None:
            return false;
        case RoutineState::Wait::NextFrame:
            return frame_ > state.yieldFrame;
        // A hair of tolerance: game time is a sum of frame deltas and must not miss a whole frame.
        case RoutineState::Wait::Seconds:
            return frame_ > state.yieldFrame && time_ + 1e-7 >= state.resumeAt;
        case RoutineState::Wait::Until:
            if (frame_ <= state.yieldFrame) return false;
            return !state.until || state.until();
        case RoutineState::Wait::Routine:
            return !state.other || state.other->done;
    }
    return false;
}

void RoutineScheduler::ResumeAll() {
    if (resuming_) return;
    resuming_ = true;
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
        std::shared_ptr<RoutineState> state = routines_[i];
        if (state->done || state->running > 0) continue;
        bool ready = false;
        try {
            ready = WaitIsOver(*state);
        } catch (...) {
            auto ex = std::current_exception();
            StopState(*state);
            if (state->onError) state->onError(ex);
            continue;
        }
        if (ready) RunStep(state);
    }
    std::erase_if(routines_, [](const auto& s) { return s->done && s->running == 0; });
    resuming_ = false;
}

void RoutineScheduler::StopState(RoutineState& state) {
    if (state.done && state.stack.empty()) return;
    state.done = true;
    if (state.running == 0) DestroyFrames(state);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle.state()) StopState(*handle.state());
}

void RoutineScheduler::StopAll(const void* owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        // Every component's destruction asks; most own none, so the others are passed over
        // without taking a reference (stopping one may change the list, hence the copy).
        if (routines_[i]->owner != owner || routines_[i]->done) continue;
        std::shared_ptr<RoutineState> state = routines_[i];
        StopState(*state);
    }
    if (!resuming_) std::erase_if(routines_, [](const auto& s) { return s->done && s->running == 0; });
}

int RoutineScheduler::RunningCount(const void* owner) const {
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(),
                                          [&](const auto& s) { return s->owner == owner && !s->done; }));
}

int RoutineScheduler::RunningCount() const {
    return static_cast<int>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->done; }));
}

}  // namespace engine
