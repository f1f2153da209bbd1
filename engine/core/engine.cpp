#include "engine/core/engine.h"

#include <atomic>
#include <thread>

#include "engine/core/errors.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)), scenes_(*this) {
    if (g_current) throw InvalidOperationError("Only one Engine may exist at a time.");
    g_current = this;
    time_.targetFrameRate = config_.targetFrameRate;
    time_.fixedDeltaTime = config_.fixedDeltaTime > 0.f ? config_.fixedDeltaTime : 0.02f;
    Random::InitState(config_.seed);
    world_ = std::make_unique<World>(*this);
    startWall_ = lastFrameWall_ = std::chrono::steady_clock::now();
}

Engine::~Engine() {
    // Objects go first (their OnDestroy may still use services), then services in reverse order.
    world_.reset();
    while (!services_.empty())
        services_.pop_back();
    g_current = nullptr;
}

Engine& Engine::Get() {
    if (!g_current) throw InvalidOperationError("No Engine is running.");
    return *g_current;
}

Engine* Engine::Current() {
    return g_current;
}

std::size_t detail::NextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1);
}

void ThrowMissingService(const char* type) {
    throw InvalidOperationError(std::string("The engine has no service of type ") + type + ".");
}

void Engine::NotifySceneUnloading() {
    for (auto& s : services_)
        s->SceneUnloading();
}

void Engine::AdvanceClock() {
    using namespace std::chrono;
    const int fps = time_.targetFrameRate > 0 ? time_.targetFrameRate : 60;
    double dt;
    if (config_.headless) {
        dt = 1.0 / fps;
    } else {
        if (time_.targetFrameRate > 0) {
            // Pace to the target rate; vsync may already have waited longer.
            const auto next =
                lastFrameWall_ + duration_cast<steady_clock::duration>(duration<double>(1.0 / fps));
            if (steady_clock::now() < next) std::this_thread::sleep_until(next);
        }
        const auto now = steady_clock::now();
        dt = time_.frameCount == 0 ? 1.0 / fps : duration<double>(now - lastFrameWall_).count();
        lastFrameWall_ = now;
    }
    dt = std::min(dt, static_cast<double>(time_.maximumDeltaTime));
    time_.frameCount += 1;
    time_.unscaledDeltaTime = static_cast<float>(dt);
    time_.unscaledTime += dt;
    time_.deltaTime = static_cast<float>(dt * time_.timeScale);
    time_.time += dt * time_.timeScale;
    time_.realtime = duration<double>(steady_clock::now() - startWall_).count();
}

void Engine::Frame() {
    AdvanceClock();
    routines_.SetClock(time_.time, time_.frameCount);

    // 1. Main-thread tasks, window events, pending scene loads.
    for (auto& s : services_)
        s->BeginFrame();
    scenes_.ProcessPendingLoad();

    // 2. Fixed steps: FixedUpdate, then the physics step and its trigger callbacks.
    world_->RunPendingStarts();
    time_.fixedAccumulator += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    int steps = 0;
    while (time_.fixedAccumulator + 1e-9 >= step && steps < time_.maxFixedStepsPerFrame) {
        time_.inFixedStep = true;
        world_->FixedUpdateAll();
        for (auto& s : services_)
            s->FixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        time_.fixedAccumulator -= step;
        ++steps;
    }
    if (steps == time_.maxFixedStepsPerFrame && time_.fixedAccumulator > step)
        time_.fixedAccumulator = step * 0.5;
    if (time_.fixedAccumulator < 0.0) time_.fixedAccumulator = 0.0;

    // 3. Input.
    for (auto& s : services_)
        s->UpdateInput();

    // 4. Update.
    world_->RunPendingStarts();
    world_->UpdateAll();

    // 5. Routines.
    routines_.ResumeAll();

    // 6. LateUpdate.
    world_->LateUpdateAll();

    // 7. Render.
    for (auto& s : services_)
        s->Render();

    // 8. Deferred destroys.
    world_->ProcessDestroys();
    for (auto& s : services_)
        s->EndFrame();
}

}  // namespace engine
