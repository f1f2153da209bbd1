// Costs of the game in a window (Xvfb or SDL's offscreen driver; skipped when no window can be
// opened), with the autopilot playing level 3 and the HUD up:
//   BM_WindowFrame/width/height (540x960, 1280x720, 1920x1080): CPU time of the whole process per
//     frame (a software GL driver may rasterise on threads of its own: their time is in it; each
//     window gets the driver settings the game would give it in a process of its own, see
//     engine/render/software_rasterizer.h), as medians and 90th percentiles of
//     single frames on the virtual clock; heap allocations per frame, the game's and the engine's
//     (allocs_*) apart from the GL driver's own (driver_allocs_median, see
//     bench/allocation_counter.h); then the cost of each pass
//     (pass timing: every pass finished before the next, see engine/render/pass_timings.h), as
//     the mean over 60 frames, cpu_<pass> and wall_<pass> in milliseconds.
//   BM_FramePacing: frames on the wall clock as the game runs them (vsync where the display gives
//     it), for RINGFALL_PACING_SECONDS seconds (default 60): frames per second over the whole run,
//     the longest frame and the frames over 20 ms, and the process's CPU time per frame
//     (cpu_ms_per_frame: what waiting for the display or the next deadline leaves of a frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_game.h"
#include "bench/percentile.h"
#include "engine/core/engine.h"
#include "engine/render/pass_timings.h"
#include "engine/render/render_system.h"

namespace {

using bench_support::Percentile;

using bench_support::BenchGame;

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

/// Forgets the thread count the last window put into the environment for the software GL driver
/// (engine/render/software_rasterizer.h), so that each window gets what the game would choose for
/// its size in a process of its own; a count given to the benchmark stays.
void ForgetOwnDriverSettings() {
    static const bool threadsGiven = std::getenv("LP_NUM_THREADS") != nullptr;
    if (!threadsGiven) unsetenv("LP_NUM_THREADS");
}

/// The game in a window of `width` × `height`, the autopilot playing level 3 past its menu;
/// nullptr (and the benchmark skipped) when no window can be opened.
std::unique_ptr<BenchGame> OpenGame(benchmark::State& state, int width, int height, bool virtualClock) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ForgetOwnDriverSettings();
    bench_support::GameOptions options = bench_support::GameOptions::Windowed();
    options.autoplay = true;
    options.virtualClock = virtualClock;
    options.vsync = !virtualClock;
    options.width = width;
    options.height = height;
    std::unique_ptr<BenchGame> game;
    try {
        game = std::make_unique<BenchGame>(options);
        game->Start(3, true);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
    // The autopilot turns the tower, which sends the menu away; uploads and texts out of the way.
    for (int i = 0; i < 120; ++i)
        game->eng->Frame();
    return game;
}

void BM_WindowFrame(benchmark::State& state) {
    auto game = OpenGame(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    if (!game) return;
    bench_support::NoteDriverLibraries();
    std::vector<double> cpu;
    std::vector<std::uint64_t> ours, driver;
    for (auto _ : state) {
        const double before = ProcessCpuMs();
        const std::uint64_t allocated = bench_support::AllocationCount();
        const std::uint64_t byDriver = bench_support::DriverAllocationCount();
        game->eng->Frame();
        const std::uint64_t all = bench_support::AllocationCount() - allocated;
        driver.push_back(bench_support::DriverAllocationCount() - byDriver);
        ours.push_back(all - driver.back());
        cpu.push_back(ProcessCpuMs() - before);
    }
    state.counters["cpu_ms"] = Percentile(cpu, 0.5);
    state.counters["cpu_ms_p90"] = Percentile(cpu, 0.9);
    state.counters["allocs_median"] = Percentile(ours, 0.5);
    state.counters["allocs_p90"] = Percentile(ours, 0.9);
    state.counters["allocs_max"] = Percentile(ours, 1.0);
    state.counters["driver_allocs_median"] = Percentile(driver, 0.5);

    constexpr int kTimedFrames = 60;
    engine::PassTimings sum;
    game->renderer->SetPassTiming(true);
    for (int i = 0; i < kTimedFrames; ++i) {
        game->eng->Frame();
        const engine::PassTimings& t = game->renderer->lastPassTimings();
        for (std::size_t p = 0; p < engine::kRenderPassCount; ++p) {
            sum.cpuMs[p] += t.cpuMs[p];
            sum.wallMs[p] += t.wallMs[p];
        }
    }
    game->renderer->SetPassTiming(false);
    for (std::size_t p = 0; p < engine::kRenderPassCount; ++p) {
        const std::string name = engine::RenderPassName(static_cast<engine::RenderPass>(p));
        state.counters["cpu_" + name] = sum.cpuMs[p] / kTimedFrames;
        state.counters["wall_" + name] = sum.wallMs[p] / kTimedFrames;
    }
    const engine::FrameStats& stats = game->renderer->lastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
}
BENCHMARK(BM_WindowFrame)
    ->ArgNames({"width", "height"})
    ->Args({540, 960})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

void BM_FramePacing(benchmark::State& state) {
    const char* seconds = std::getenv("RINGFALL_PACING_SECONDS");
    const double duration = seconds ? std::atof(seconds) : 60.0;
    auto game = OpenGame(state, 540, 960, false);
    if (!game) return;
    using Clock = std::chrono::steady_clock;
    std::vector<double> frames;
    double fps = 0.0, cpu = 0.0;
    for (auto _ : state) {
        frames.clear();
        const double cpuBefore = ProcessCpuMs();
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        while (std::chrono::duration<double>(last - start).count() < duration) {
            game->eng->Frame();
            const Clock::time_point now = Clock::now();
            frames.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        fps = static_cast<double>(frames.size()) / std::chrono::duration<double>(last - start).count();
        cpu = (ProcessCpuMs() - cpuBefore) / static_cast<double>(std::max<std::size_t>(frames.size(), 1));
    }
    state.counters["cpu_ms_per_frame"] = cpu;
    state.counters["fps"] = fps;
    state.counters["frame_ms_max"] = Percentile(frames, 1.0);
    state.counters["frame_ms_p99"] = Percentile(frames, 0.99);
    state.counters["frame_ms_min"] = Percentile(frames, 0.0);
    state.counters["frames_over_20ms"] =
        static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double f) { return f > 20.0; }));
    state.counters["swap_interval"] = game->renderer->window().swapInterval();
}
BENCHMARK(BM_FramePacing)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
