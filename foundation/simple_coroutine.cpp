#include "foundation/simple_coroutine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"

namespace quillo::foundation {

namespace {

using Action = SimpleCoroutine::Action;
using FloatAction = SimpleCoroutine::FloatAction;
using IndexAction = SimpleCoroutine::IndexAction;

/// Share of the remaining gap under which the exponential approach counts as arrived: a ten-
/// thousandth of the normalized range, below anything a fade or a bar can show.
constexpr float kLerpArrivalTolerance = 1e-4f;

// The sign of 0 is +1, so a value that has just reached its target counts as on the far side.
float Sign(float v) {
    return v >= 0.f ? 1.f : -1.f;
}

// Equal within the smallest positive float, which for finite values means equal.
bool EqualWithinEpsilon(float a, float b) {
    return std::abs(a - b) < std::numeric_limits<float>::denorm_min();
}

float DeltaTime() {
    return engine::Time::deltaTime();
}

/// One step of at most `maxDelta` from `current` towards `target`. Written so that a step that is
/// not a number (an infinite speed times a paused frame) arrives rather than poisoning the value.
float StepTowards(float current, float target, float maxDelta) {
    if (!(std::abs(target - current) > maxDelta)) return target;
    return current + Sign(target - current) * maxDelta;
}

/// Whether a move from `start` to `end` has reached or passed `end`.
bool Arrived(float start, float end, float current) {
    return (start < end && current >= end) || (start > end && current <= end);
}

void Report(const FloatAction& onFrame, float value) {
    if (onFrame) onFrame(value);
}

void Invoke(const Action& action) {
    if (action) action();
}

// One step's reports of a linear move: exactly `end` and the completion once it has arrived (true),
// else the value reached.
bool ReportMoveStep(float start, float end, float current, const FloatAction& onFrame,
                    const Action& onFinished) {
    if (Arrived(start, end, current)) {
        Report(onFrame, end);
        Invoke(onFinished);
        return true;
    }
    Report(onFrame, current);
    return false;
}

engine::Routine NestedOrOneFrame(engine::Routine routine) {
    if (routine.valid()) {
        co_await std::move(routine);
    } else {
        co_await engine::NextFrame();
    }
}

engine::Routine ParallelMember(engine::Routine routine, std::size_t index, std::shared_ptr<int> leftCount,
                               IndexAction onEnded) {
    engine::Routine nested = NestedOrOneFrame(std::move(routine));
    co_await std::move(nested);
    if (onEnded) onEnded(index);
    --*leftCount;
}

engine::Routine MergeParallelRoutine(SimpleCoroutine::RoutineList coroutines,
                                     engine::Ref<engine::Component> behaviour, Action completed,
                                     IndexAction onCoroutineCompleted) {
    if (!coroutines) throw std::invalid_argument("MergeParallel needs a list of routines.");
    std::vector<engine::Routine> list = std::move(*coroutines);
    auto leftCount = std::make_shared<int>(static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Checked for each start: a member's first step may destroy the component it runs on.
        engine::Component* host = behaviour.get();
        if (!host)
            throw std::invalid_argument("MergeParallel needs a live component to run its routines on.");
        engine::Routine member = ParallelMember(std::move(list[i]), i, leftCount, onCoroutineCompleted);
        const engine::RoutineHandle started = host->StartRoutine(std::move(member));
        if (!started)
            throw std::runtime_error("MergeParallel could not start its routines on '" + host->name() + "'.");
    }
    SimpleCoroutine::Condition allEnded = [leftCount] { return *leftCount < 1; };
    engine::WaitUntil waitForAll(std::move(allEnded));
    co_await waitForAll;
    Invoke(completed);
}

engine::Routine PlayCurve(AnimationCurve curve, FloatAction onCallOnFrame, Action onFinished, float time) {
    if (curve.keys().empty()) throw std::invalid_argument("MoveTowards needs a curve with at least one key.");
    const float minTime = curve.keys().front().time;
    const float maxTime = curve.keys().back().time;
    FloatAction report = nullptr;
    if (onCallOnFrame) {
        report = [curve, onCallOnFrame](float t) { onCallOnFrame(curve.Evaluate(t)); };
    }
    engine::Routine move = SimpleCoroutine::MoveTowardsEnumerator(
        minTime, maxTime, std::move(report), std::move(onFinished), (maxTime - minTime) / time);
    co_await std::move(move);
}

}  // namespace

SimpleCoroutine& SimpleCoroutine::Create(engine::GameObject* go, bool autoDestruct) {
    const bool live = go != nullptr && !go->destroying();
    engine::GameObject& host = live ? *go : engine::GameObject::Create("SimpleCoroutine");
    SimpleCoroutine& component = host.AddComponent<SimpleCoroutine>();
    component.isMineGameObject_ = !live;
    component.autoDestruct_ = autoDestruct;
    return component;
}

void SimpleCoroutine::StopCoroutineManually() {
    ++stopGeneration_;
    StopAllRoutines();
    FinishAndDestroy(nullptr);
}

SimpleCoroutine::Action SimpleCoroutine::Finishing(Action onFinished) {
    const engine::Ref<SimpleCoroutine> self(this);
    const std::uint64_t generation = stopGeneration_;
    return [self, generation, onFinished = std::move(onFinished)] {
        SimpleCoroutine* component = self.get();
        if (!component || component->stopGeneration_ != generation) return;
        component->FinishAndDestroy(onFinished);
    };
}

void SimpleCoroutine::FinishAndDestroy(const Action& onFinished) {
    const engine::Ref<SimpleCoroutine> self(this);
    Invoke(onFinished);
    // The callback may have destroyed us (or our object) itself.
    if (!self || !autoDestruct_) return;
    if (isMineGameObject_) {
        engine::DestroyImmediate(&gameObject());
    } else {
        engine::DestroyImmediate(this);
    }
}

void SimpleCoroutine::Delay(float delay, Action onFinished) {
    StartRoutine(DelayEnumerator(delay, Finishing(std::move(onFinished))));
}

void SimpleCoroutine::WaitUntil(Condition condition, Action action) {
    StartRoutine(WaitUntilEnumerator(std::move(condition), Finishing(std::move(action))));
}

void SimpleCoroutine::CallCoroutineForEveryFrame(Condition terminateFunc, Action frameFunction,
                                                 Action onFinished) {
    StartRoutine(CallCoroutineForEveryFrameEnumerator(std::move(terminateFunc), std::move(frameFunction),
                                                      Finishing(std::move(onFinished))));
}

void SimpleCoroutine::LerpNormalized(FloatAction onCallOnFrame, Action onFinished, float lerpSpeed,
                                     float startNormalized, float targetNormalized) {
    StartRoutine(LerpNormalizedEnumerator(std::move(onCallOnFrame), Finishing(std::move(onFinished)),
                                          lerpSpeed, startNormalized, targetNormalized));
}

void SimpleCoroutine::Coroutine(engine::Routine coroutine, Action completed) {
    StartRoutine(CoroutineEnumerator(std::move(coroutine), Finishing(std::move(completed))));
}

void SimpleCoroutine::MoveTowards(float start, float end, FloatAction onCallOnFrame, Action onFinished,
                                  float speed) {
    StartRoutine(
        MoveTowardsEnumerator(start, end, std::move(onCallOnFrame), Finishing(std::move(onFinished)), speed));
}

void SimpleCoroutine::MoveTowards(float start, float end, FloatAction onCallOnFrame, Action onFinished,
                                  SpeedFunction speed) {
    StartRoutine(MoveTowardsEnumerator(start, end, std::move(onCallOnFrame), Finishing(std::move(onFinished)),
                                       std::move(speed)));
}

void SimpleCoroutine::MoveTowards(const engine::Vec3& start, const engine::Vec3& end, VectorAction onFrame,
                                  Action onFinished, float speed) {
    // Equal points give an infinite normalized speed: the move arrives in its first step.
    const float distance = glm::length(end - start);
    const float normalizedSpeed = distance > 0.f ? speed / distance : std::numeric_limits<float>::infinity();
    FloatAction report = nullptr;
    if (onFrame) {
        report = [start, end, onFrame = std::move(onFrame)](float n) {
            onFrame(start + (end - start) * std::clamp(n, 0.f, 1.f));
        };
    }
    StartRoutine(MoveTowardsEnumerator(0.f, 1.f, std::move(report), Finishing(std::move(onFinished)),
                                       normalizedSpeed));
}

void SimpleCoroutine::MoveTowards(const engine::Quat& start, const engine::Quat& end, RotationAction onFrame,
                                  Action onFinished, float normalizedSpeed) {
    FloatAction report = nullptr;
    if (onFrame) {
        report = [start, end, onFrame = std::move(onFrame)](float n) {
            onFrame(engine::Nlerp(start, end, std::clamp(n, 0.f, 1.f)));
        };
    }
    StartRoutine(MoveTowardsEnumerator(0.f, 1.f, std::move(report), Finishing(std::move(onFinished)),
                                       normalizedSpeed));
}

void SimpleCoroutine::MoveTowardsAngle(float start, float end, FloatAction onCallOnFrame, Action onFinished,
                                       float speed) {
    StartRoutine(MoveTowardsAngleEnumerator(start, end, std::move(onCallOnFrame),
                                            Finishing(std::move(onFinished)), speed));
}

engine::Routine SimpleCoroutine::MoveTowards(const AnimationCurve& curve, FloatAction onCallOnFrame,
                                             Action onFinished, float time) const {
    return PlayCurve(curve, std::move(onCallOnFrame), std::move(onFinished), time);
}

engine::Routine SimpleCoroutine::DelayEnumerator(float delay, Action onFinished) {
    co_await engine::WaitSeconds(delay);
    Invoke(onFinished);
}

engine::Routine SimpleCoroutine::WaitUntilEnumerator(Condition condition, Action completed) {
    if (!condition) throw std::invalid_argument("WaitUntil needs a condition.");
    while (!condition())
        co_await engine::NextFrame();
    Invoke(completed);
}

engine::Routine SimpleCoroutine::CallCoroutineForEveryFrameEnumerator(Condition terminateFunc,
                                                                      Action frameFunction,
                                                                      Action onFinished) {
    if (!terminateFunc) throw std::runtime_error(kMissingTerminateMessage);
    while (!terminateFunc()) {
        Invoke(frameFunction);
        co_await engine::NextFrame();
    }
    Invoke(onFinished);
}

engine::Routine SimpleCoroutine::LerpNormalizedEnumerator(FloatAction onCallOnFrame, Action onFinished,
                                                          float lerpSpeed, float startNormalized,
                                                          float targetNormalized) {
    // The approach ends in the first step in which either
    //  - rising towards a target, the value has become at least 1: it reports exactly 1 (callers
    //    use 1 as "fully there", whatever target above 1 they passed), or
    //  - the value is within kLerpArrivalTolerance of the target, or a step that should have moved
    //    it left it unchanged (single precision has run out of room below the target): it
    //    reports exactly the target.
    // So every target ends, and a paused clock (no step at all) never ends it early.
    const bool rising = targetNormalized > startNormalized;
    float currentNormalized = startNormalized;
    while (true) {
        const float fraction = std::clamp(lerpSpeed * DeltaTime(), 0.f, 1.f);
        const float previous = currentNormalized;
        currentNormalized = currentNormalized + (targetNormalized - currentNormalized) * fraction;
        const bool reachedOne = rising && currentNormalized >= 1.f;
        const bool reachedTarget = std::abs(targetNormalized - currentNormalized) <= kLerpArrivalTolerance ||
                                   (fraction > 0.f && currentNormalized == previous);
        if (reachedOne || reachedTarget) {
            Report(onCallOnFrame, reachedOne ? 1.f : targetNormalized);
            Invoke(onFinished);
            co_return;
        }
        Report(onCallOnFrame, currentNormalized);
        co_await engine::NextFrame();
    }
}

engine::Routine SimpleCoroutine::CoroutineEnumerator(engine::Routine coroutine, Action completed) {
    engine::Routine nested = NestedOrOneFrame(std::move(coroutine));
    co_await std::move(nested);
    Invoke(completed);
}

engine::Routine SimpleCoroutine::MergeSequence(RoutineList coroutines, Action completed, float delayBetween) {
    if (!coroutines) throw std::invalid_argument("MergeSequence needs a list of routines.");
    std::vector<engine::Routine> list = std::move(*coroutines);
    for (engine::Routine& routine : list) {
        engine::Routine nested = NestedOrOneFrame(std::move(routine));
        co_await std::move(nested);
        if (delayBetween > 0.f) co_await engine::WaitSeconds(delayBetween);
    }
    Invoke(completed);
}

engine::Routine SimpleCoroutine::MoveTowardsEnumerator(float start, float end, FloatAction onCallOnFrame,
                                                       Action onFinished, float speed) {
    SpeedFunction constant = [speed](float) { return speed; };
    engine::Routine move = MoveTowardsEnumerator(start, end, std::move(onCallOnFrame), std::move(onFinished),
                                                 std::move(constant));
    co_await std::move(move);
}

engine::Routine SimpleCoroutine::MoveTowardsEnumerator(float start, float end, FloatAction onCallOnFrame,
                                                       Action onFinished, SpeedFunction speed) {
    if (!speed) speed = [](float) { return 1.f; };
    if (EqualWithinEpsilon(start, end)) {
        Invoke(onFinished);
        co_return;
    }
    float currentNormalized = start;
    while (true) {
        const float maxDelta = speed(currentNormalized) * DeltaTime();
        currentNormalized = StepTowards(currentNormalized, end, maxDelta);
        if (ReportMoveStep(start, end, currentNormalized, onCallOnFrame, onFinished)) co_return;
        co_await engine::NextFrame();
    }
}

engine::Routine SimpleCoroutine::MoveTowardsAngleEnumerator(float start, float end, FloatAction onCallOnFrame,
                                                            Action onFinished, float speed) {
    if (EqualWithinEpsilon(start, end)) {
        Invoke(onFinished);
        co_return;
    }
    float currentNormalized = start;
    while (true) {
        const float maxDelta = speed * DeltaTime();
        // The signed shorter angle from the current value to `end`, in (-180, 180].
        const float gap = end - currentNormalized;
        float delta = std::clamp(gap - std::floor(gap / 360.f) * 360.f, 0.f, 360.f);
        if (delta > 180.f) delta -= 360.f;
        if (-maxDelta < delta && delta < maxDelta) {
            currentNormalized = end;
        } else {
            currentNormalized = StepTowards(currentNormalized, currentNormalized + delta, maxDelta);
        }
        if (ReportMoveStep(start, end, currentNormalized, onCallOnFrame, onFinished)) co_return;
        co_await engine::NextFrame();
    }
}

engine::Routine SimpleCoroutine::MergeParallel(RoutineList coroutines, engine::Component* behaviour,
                                               Action completed, IndexAction onCoroutineCompleted) {
    // Held as a handle: the group may be started long after this call.
    return MergeParallelRoutine(std::move(coroutines), engine::Ref<engine::Component>(behaviour),
                                std::move(completed), std::move(onCoroutineCompleted));
}

engine::Routine SimpleCoroutine::SimpleHarmonicEnumerator(float start, float end, float speed, float k,
                                                          float drag, int peakCount, FloatAction onFrame,
                                                          Action onCompleted) {
    engine::Routine approach = MoveTowardsEnumerator(start, end, onFrame, nullptr, speed);
    co_await std::move(approach);

    float x = 0.f;  // displacement from `end`
    float velocity = speed * Sign(end - start);
    float lastVelocitySign = Sign(velocity);
    int peaks = 0;
    while (true) {
        const float acceleration = -drag * velocity - k * x;
        x += velocity * DeltaTime();
        velocity += acceleration * DeltaTime();
        if (Sign(velocity) != lastVelocitySign) {
            ++peaks;
            lastVelocitySign = Sign(velocity);
        }
        if (peaks >= peakCount && (Sign(x) == lastVelocitySign || x == 0.f)) {
            Report(onFrame, end);
            Invoke(onCompleted);
            co_return;
        }
        Report(onFrame, end + x);
        co_await engine::NextFrame();
    }
}

engine::Routine SimpleCoroutine::BounceEnumerator(float start, float end, float gravity, float lossRate,
                                                  int bounceCount, FloatAction onFrame, Action onComplete) {
    // With no height to fall from there is no side to bounce back to: the ball is already down.
    if (EqualWithinEpsilon(start, end)) {
        Report(onFrame, end);
        Invoke(onComplete);
        co_return;
    }
    const float startSide = Sign(end - start);
    float velocity = 0.f;
    float y = start;
    int bounceLeft = bounceCount;
    while (true) {
        const float yNew = y + velocity * DeltaTime();
        const bool hit = EqualWithinEpsilon(yNew, end) || Sign(end - yNew) != startSide;
        if (hit) {
            y = end;
            if (bounceLeft <= 0) {
                Report(onFrame, end);
                Invoke(onComplete);
                co_return;
            }
            --bounceLeft;
            velocity = -velocity * (1.f - lossRate);
        } else {
            y = yNew;
            Report(onFrame, y);
        }
        velocity += gravity * DeltaTime();
        co_await engine::NextFrame();
    }
}

}  // namespace quillo::foundation
