#pragma once
// Frame timing as game code reads it. Game time is scaled by the time scale; inside a fixed step
// the delta time is the fixed step.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0.0;          ///< Scaled game time at the start of this frame, seconds.
    double unscaledTime = 0.0;  ///< Unscaled time since start, seconds.
    double realtime = 0.0;      ///< Wall-clock seconds since the engine started.
    float deltaTime = 0.f;      ///< Scaled duration of this frame.
    float unscaledDeltaTime = 0.f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.f;
    float maximumDeltaTime = 1.f / 3.f;  ///< Longest frame the game clock accepts.
    int maxFixedStepsPerFrame = 5;       ///< Catch-up cap; whole steps owed beyond it are dropped.
    int targetFrameRate = 60;
    std::uint64_t frameCount = 0;
    double fixedAccumulator = 0.0;
    bool inFixedStep = false;
};

class Time {
  public:
    /// Scaled game time of this frame, seconds.
    static double time();
    /// Scaled duration of this frame (the fixed step inside FixedUpdate), seconds.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    /// Scales game time; 0 pauses it (frames go on, fixed steps stop).
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount();
    /// Wall-clock seconds since the engine started.
    static double realtimeSinceStartup();
};

}  // namespace engine
