#pragma once
// Internal bookkeeping of one started routine (shared by the scheduler and the awaiters).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/routine.h"

namespace engine {

struct RoutineState {
    enum class Wait { None, NextFrame, Seconds, Until, Routine };

    RoutineScheduler* scheduler = nullptr;
    const void* owner = nullptr;
    RoutineScheduler::ErrorHandler onError;
    /// Coroutine frames from the started routine (bottom) to the innermost nested one (top).
    std::vector<Routine::Handle> stack;
    Wait wait = Wait::None;
    double resumeAt = 0.0;
    std::function<bool()> until;
    std::shared_ptr<RoutineState> other;
    std::uint64_t yieldFrame = 0;
    /// Exception of a nested routine, rethrown into its parent.
    std::exception_ptr childException;
    bool done = false;
    int running = 0;
};

}  // namespace engine
