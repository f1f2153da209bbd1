#pragma once
// A component that runs frame-driven routines for whoever creates it: a pause, a wait for a
// condition, a call every frame until a condition holds, and interpolations of a float, an angle,
// a vector or a rotation, each ending with a completion callback. Made on a throw-away object of
// its own with automatic destruction, it fires a timed callback that the caller can forget.
//
// The instance operations start a routine on this component and end it with the finish step: the
// caller's callback, then (with AutoDestruct) the immediate destruction of this component, or of
// the whole object when Create made it. The static factories return the same routines unstarted
// and without a finish step. Δt is the engine's scaled frame duration, read afresh at each use.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "foundation/animation_curve.h"

namespace engine {
class GameObject;
}

namespace quillo::foundation {

class SimpleCoroutine : public engine::Component {
  public:
    using Action = std::function<void()>;
    using Condition = std::function<bool()>;
    using FloatAction = std::function<void(float)>;
    using VectorAction = std::function<void(const engine::Vec3&)>;
    using RotationAction = std::function<void(const engine::Quat&)>;
    using SpeedFunction = std::function<float(float)>;
    /// Called with the position, in the caller's list, of a routine of a parallel group that ended.
    using IndexAction = std::function<void(std::size_t)>;
    /// Routines for the merges; std::nullopt stands for an absent list, which is a caller error.
    using RoutineList = std::optional<std::vector<engine::Routine>>;

    /// Raised by the per-frame call when it has no terminate function.
    static constexpr const char* kMissingTerminateMessage =
        "Terminate Action important to Call this Coroutine";

    /// Adds a SimpleCoroutine to `go` when it is live, else to a new object named "SimpleCoroutine".
    static SimpleCoroutine& Create(engine::GameObject* go, bool autoDestruct);

    /// True when Create made the object that carries this component.
    bool IsMineGameObject() const { return isMineGameObject_; }
    /// Whether the finish step destroys this component (or the object Create made).
    bool AutoDestruct() const { return autoDestruct_; }
    /// Sets whether the finish step destroys.
    void SetAutoDestruct(bool autoDestruct) { autoDestruct_ = autoDestruct; }
    /// Ends every routine of this component without their callbacks, then runs the finish step.
    void StopCoroutineManually();

    // Operations that start a routine on this component and end it with the finish step.

    /// Waits `delay` seconds of scaled game time, then finishes with `onFinished`.
    void Delay(float delay, Action onFinished);
    /// Finishes with `action` in the first frame (from this one) in which `condition` holds.
    void WaitUntil(Condition condition, Action action);
    /// Calls `frameFunction` every frame, from this one, until `terminateFunc` holds.
    void CallCoroutineForEveryFrame(Condition terminateFunc, Action frameFunction, Action onFinished);
    /// Closes a fixed fraction (`lerpSpeed` per second) of the gap to `targetNormalized` each frame.
    void LerpNormalized(FloatAction onCallOnFrame, Action onFinished, float lerpSpeed,
                        float startNormalized = 0.f, float targetNormalized = 1.f);
    /// Runs `coroutine` nested to its end (an absent one waits one frame), then finishes.
    void Coroutine(engine::Routine coroutine, Action completed);
    /// Moves a float from `start` to `end` at `speed` units per second.
    void MoveTowards(float start, float end, FloatAction onCallOnFrame, Action onFinished, float speed);
    /// Moves a float from `start` to `end` at `speed(current)` units per second.
    void MoveTowards(float start, float end, FloatAction onCallOnFrame, Action onFinished,
                     SpeedFunction speed);
    /// Moves a point from `start` to `end` at `speed` world units per second.
    void MoveTowards(const engine::Vec3& start, const engine::Vec3& end, VectorAction onFrame,
                     Action onFinished, float speed);
    /// Turns from `start` to `end` in about 1 / `normalizedSpeed` seconds.
    void MoveTowards(const engine::Quat& start, const engine::Quat& end, RotationAction onFrame,
                     Action onFinished, float normalizedSpeed);
    /// Moves an angle in degrees from `start` to `end` the shorter way at `speed` degrees per second.
    void MoveTowardsAngle(float start, float end, FloatAction onCallOnFrame, Action onFinished, float speed);

    /// Returns, unstarted, a routine that plays `curve` over `time` seconds into `onCallOnFrame`.
    engine::Routine MoveTowards(const AnimationCurve& curve, FloatAction onCallOnFrame, Action onFinished,
                                float time) const;

    // Routine factories: unstarted, no finish step; start them on any component.

    /// Pause of `delay` seconds of scaled game time, then `onFinished`.
    static engine::Routine DelayEnumerator(float delay, Action onFinished);
    /// Tests `condition` from the first step, then once per frame; `completed` once it holds.
    static engine::Routine WaitUntilEnumerator(Condition condition, Action completed);
    /// `frameFunction` every frame until `terminateFunc` holds, then `onFinished`.
    static engine::Routine CallCoroutineForEveryFrameEnumerator(Condition terminateFunc, Action frameFunction,
                                                                Action onFinished);
    /// Exponential approach from `startNormalized` towards `targetNormalized`.
    static engine::Routine LerpNormalizedEnumerator(FloatAction onCallOnFrame, Action onFinished,
                                                    float lerpSpeed, float startNormalized,
                                                    float targetNormalized);
    /// Runs `coroutine` nested to its end (an absent one waits one frame), then `completed`.
    static engine::Routine CoroutineEnumerator(engine::Routine coroutine, Action completed);
    /// Runs the routines one after another, each followed by a pause of `delayBetween` seconds.
    static engine::Routine MergeSequence(RoutineList coroutines, Action completed, float delayBetween = 0.f);
    /// Linear move of a float at `speed` units per second.
    static engine::Routine MoveTowardsEnumerator(float start, float end, FloatAction onCallOnFrame,
                                                 Action onFinished, float speed);
    /// Linear move of a float at `speed(current)` units per second (absent: 1).
    static engine::Routine MoveTowardsEnumerator(float start, float end, FloatAction onCallOnFrame,
                                                 Action onFinished, SpeedFunction speed);
    /// Move of an angle in degrees along the shorter way; reported values are not wrapped.
    static engine::Routine MoveTowardsAngleEnumerator(float start, float end, FloatAction onCallOnFrame,
                                                      Action onFinished, float speed);
    /// Runs every routine at once on `behaviour`; `completed` once all have ended.
    static engine::Routine MergeParallel(RoutineList coroutines, engine::Component* behaviour,
                                         Action completed, IndexAction onCoroutineCompleted = nullptr);
    /// Moves from `start` to `end`, then oscillates about `end` until `peakCount` reversals.
    static engine::Routine SimpleHarmonicEnumerator(float start, float end, float speed, float k, float drag,
                                                    int peakCount, FloatAction onFrame, Action onCompleted);
    /// Falls from `start` under `gravity` and bounces on `end` `bounceCount` times.
    static engine::Routine BounceEnumerator(float start, float end, float gravity, float lossRate,
                                            int bounceCount, FloatAction onFrame, Action onComplete);

  private:
    /// Wraps `onFinished` so that the routine's end runs the finish step with it.
    Action Finishing(Action onFinished);
    void FinishAndDestroy(const Action& onFinished);

    bool isMineGameObject_ = false;
    bool autoDestruct_ = false;
    /// Raised by StopCoroutineManually, so that a routine stopped in the middle of its step (from
    /// one of its own callbacks) cannot still reach its finish step.
    std::uint64_t stopGeneration_ = 0;
};

}  // namespace quillo::foundation
