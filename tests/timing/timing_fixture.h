#pragma once
// Shared pieces of the timing tests: a fixture on 0.1 s frames and a probe component whose
// frame callbacks and destruction a test can observe.
#include <cstdint>
#include <functional>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/time.h"
#include "tests/support/headless_fixture.h"

namespace timing_test {

/// Runs per-frame hooks and counts its own destruction (which comes with its object's).
class Probe : public engine::Component {
  public:
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;
    int* destroyedCount = nullptr;

    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
    void OnDestroy() override {
        if (destroyedCount) ++*destroyedCount;
    }
};

/// Frames of exactly 0.1 s; one frame has run, so Δt read between frames is 0.1 s too.
class TimingTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::Application::SetTargetFrameRate(10);
        RunFrames(1);
    }

    static std::uint64_t Frame() { return engine::Time::frameCount(); }
};

/// Values a routine reported, with the frame of each, and its completions.
struct Recorder {
    std::vector<float> values;
    std::vector<std::uint64_t> valueFrames;
    int finished = 0;
    std::uint64_t finishedFrame = 0;

    std::function<void(float)> OnValue() {
        return [this](float v) {
            values.push_back(v);
            valueFrames.push_back(engine::Time::frameCount());
        };
    }
    std::function<void()> OnFinished() {
        return [this] {
            ++finished;
            finishedFrame = engine::Time::frameCount();
        };
    }
};

}  // namespace timing_test
