#pragma once
// Frame timing as game code reads it. Game time is scaled by the time scale; inside a fixed step
// the delta time is the fixed step.
#include <cstdint>

#include "engine/core/errors.h"

namespace engine {

/// The clocks behind Time, owned by the Engine (Engine::timeState); the frame loop advances them.
struct TimeState {
    double time = 0.0;          ///< Scaled game time at the start of this frame, seconds.
    double unscaledTime = 0.0;  ///< Unscaled time since start, seconds.
    double realtime = 0.0;      ///< Wall-clock seconds since the engine started.
    float deltaTime = 0.f;      ///< Scaled duration of this frame, seconds.
    /// Duration of this frame before the time scale, seconds (also capped by maximumDeltaTime).
    float unscaledDeltaTime = 0.f;
    /// Game time one fixed step covers, seconds.
    float fixedDeltaTime = 0.02f;
    /// Multiplier of game time: 1 normal, 0 paused.
    float timeScale = 1.f;
    float maximumDeltaTime = 1.f / 3.f;  ///< Longest frame the game clock accepts.
    int maxFixedStepsPerFrame = 5;       ///< Catch-up cap; whole steps owed beyond it are dropped.
    /// Frames per second the loop aims at.
    int targetFrameRate = 60;
    /// Frames begun since start (the first frame is 1).
    std::uint64_t frameCount = 0;
    /// Game time owed to fixed steps and not yet stepped, seconds.
    double fixedAccumulator = 0.0;
    /// True while the fixed steps of this frame run (Time::deltaTime then reads the fixed step).
    bool inFixedStep = false;
};

/// Class-wide view of the running Engine's clocks (see TimeState).
class Time {
  public:
    /// Scaled game time of this frame, seconds.
    static double time() { return State().time; }
    /// Scaled duration of this frame (the fixed step inside FixedUpdate), seconds.
    static float deltaTime() {
        // Fixed steps run only while game time moves, so inside one the step is the whole answer.
        const TimeState& t = State();
        return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
    }
    /// Duration of this frame before the time scale, seconds.
    static float unscaledDeltaTime() { return State().unscaledDeltaTime; }
    /// Game time one fixed step covers, seconds (0.02 unless set).
    static float fixedDeltaTime() { return State().fixedDeltaTime; }
    /// Sets the fixed step, seconds of game time; applies from the next step.
    static void SetFixedDeltaTime(float seconds);
    /// Multiplier of game time: 1 normal, 0 paused.
    static float timeScale() { return State().timeScale; }
    /// Scales game time; 0 pauses it (frames go on, fixed steps stop).
    static void SetTimeScale(float scale);
    /// Frames begun since start (the first frame is 1).
    static std::uint64_t frameCount() { return State().frameCount; }
    /// Wall-clock seconds since the engine started.
    static double realtimeSinceStartup() { return State().realtime; }

  private:
    friend class Engine;
    /// The running engine's clocks, set by the Engine for its life: read inline, every behaviour
    /// asks for its delta time every frame.
    static inline TimeState* running_ = nullptr;
    static TimeState& State() {
        if (!running_) [[unlikely]]
            detail::ThrowNoEngine();
        return *running_;
    }
};

}  // namespace engine
