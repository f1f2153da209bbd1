#include "engine/core/engine.h"

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/core/errors.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace engine {

Engine::Engine(EngineConfig config) : config_(std::move(config)), scenes_(*this) {
    if (current_) throw InvalidOperationError("Only one Engine may exist at a time.");
    current_ = this;
    Time::running_ = &time_;
    time_.targetFrameRate = config_.targetFrameRate;
    time_.fixedDeltaTime = config_.fixedDeltaTime > 0.f ? config_.fixedDeltaTime : 0.02f;
    Random::InitState(config_.seed);
    world_ = std::make_unique<World>(*this);
    startWall_ = lastFrameWall_ = std::chrono::steady_clock::now();
}

Engine::~Engine() {
    // Objects go first (their OnDestroy may still use services), then services in reverse order.
    world_.reset();
    while (!services_.empty()) {
        // The last service is the last of every list it is in.
        for (auto& list : hooked_) {
            if (!list.empty() && list.back() == services_.back().get()) list.pop_back();
        }
        services_.pop_back();
    }
    Time::running_ = nullptr;
    current_ = nullptr;
}

void detail::ThrowNoEngine() {
    throw InvalidOperationError("No Engine is running.");
}

std::size_t detail::NextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1);
}

void ThrowMissingService(const char* type) {
    throw InvalidOperationError(std::string("The engine has no service of type ") + type + ".");
}

void Engine::NotifySceneUnloading() {
    for (Subsystem* s : Hooked(ServiceHook::SceneUnloading))
        s->SceneUnloading();
}

void Engine::AdvanceClock() {
    using namespace std::chrono;
    const int fps = time_.targetFrameRate > 0 ? time_.targetFrameRate : 60;
    double dt;
    if (config_.headless || config_.virtualClock) {
        dt = 1.0 / fps;
    } else {
        if (pacesFrames() && !pacedThisFrame_) PaceFrame(fps);
        pacedThisFrame_ = false;
        const auto now = steady_clock::now();
        dt = time_.frameCount == 0 ? 1.0 / fps : duration<double>(now - lastFrameWall_).count();
        lastFrameWall_ = now;
    }
    dt = std::min(dt, static_cast<double>(time_.maximumDeltaTime));
    if (deltaSource_) dt = deltaSource_(dt);
    time_.frameCount += 1;
    time_.unscaledDeltaTime = static_cast<float>(dt);
    time_.unscaledTime += dt;
    time_.deltaTime = static_cast<float>(dt * time_.timeScale);
    time_.time += dt * time_.timeScale;
    time_.realtime = duration<double>(steady_clock::now() - startWall_).count();
    routines_.SetClock(time_.time, time_.frameCount);
}

void Engine::PaceFrame(int fps) {
    using namespace std::chrono;
    // Each deadline is a whole number of periods after the pacing began, so a late wake-up is not
    // added to every frame after it: over any stretch the rate is the target's. Vsync may already
    // have waited for the display; then the deadline has mostly passed and nothing is slept.
    if (fps != pacedRate_) {
        pacedRate_ = fps;
        pacedFrames_ = 0;
        pacingOrigin_ = lastFrameWall_;
    }
    ++pacedFrames_;
    auto deadline = pacingOrigin_ + duration_cast<steady_clock::duration>(
                                        duration<double>(static_cast<double>(pacedFrames_) / fps));
    const auto now = steady_clock::now();
    if (now < deadline) {
        std::this_thread::sleep_until(deadline);
    } else if (now - deadline > duration<double>(1.0 / fps)) {
        // More than a whole frame behind (a stall, a hidden window): the count starts again here
        // rather than hurrying the next frames to catch up.
        pacedFrames_ = 0;
        pacingOrigin_ = now;
    }
}

void Engine::PaceBeforePresent() {
    if (!pacesFrames() || pacedThisFrame_) return;
    PaceFrame(time_.targetFrameRate);
    pacedThisFrame_ = true;
}

void Engine::Frame() {
    // 0. The clock: game time moves on by this frame's delta.
    AdvanceClock();

    // 1. Main-thread tasks and window events, then a scene load asked for earlier.
    BeginFrame();

    // 2. Fixed steps, as many as the accumulator holds: FixedUpdate, the physics step, triggers.
    RunFixedSteps();

    // 3. Input devices.
    for (Subsystem* s : Hooked(ServiceHook::UpdateInput))
        s->UpdateInput();

    // 4. Update.
    RunUpdates();

    // 5. Frame routines.
    routines_.ResumeAll();

    // 6. LateUpdate.
    world_->LateUpdateAll();

    // 7. Render.
    for (Subsystem* s : Hooked(ServiceHook::Render))
        s->Render();

    // 8. Deferred destroys.
    world_->ProcessDestroys();

    // 9. End of frame: services tidy up after the destroys.
    for (Subsystem* s : Hooked(ServiceHook::EndFrame))
        s->EndFrame();
}

void Engine::BeginFrame() {
    for (Subsystem* s : Hooked(ServiceHook::BeginFrame))
        s->BeginFrame();
    scenes_.ProcessPendingLoad();
}

void Engine::RunFixedSteps() {
    // Components created since the last frame start before their first FixedUpdate.
    world_->RunPendingStarts();
    time_.fixedAccumulator += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    int steps = 0;
    // 1e-9 s of slack: a step that is due but for rounding in the sum runs in this frame.
    while (time_.fixedAccumulator + 1e-9 >= step && steps < time_.maxFixedStepsPerFrame) {
        RunFixedStep();
        time_.fixedAccumulator -= step;
        ++steps;
    }
    // Catch-up cap (the spiral-of-death guard): the whole steps still owed after the last one
    // allowed are dropped; the simulation loses that time rather than loading the next frames with
    // extra steps that make them late too. The part of a step that was accumulating is kept.
    if (steps == time_.maxFixedStepsPerFrame)
        time_.fixedAccumulator = std::fmod(time_.fixedAccumulator, step);
    if (time_.fixedAccumulator < 0.0) time_.fixedAccumulator = 0.0;
}

void Engine::RunFixedStep() {
    time_.inFixedStep = true;
    world_->FixedUpdateAll();
    for (Subsystem* s : Hooked(ServiceHook::FixedStep))
        s->FixedStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
}

void Engine::RunUpdates() {
    // Components created during the fixed steps or by input start before their first Update.
    world_->RunPendingStarts();
    world_->UpdateAll();
}

}  // namespace engine
