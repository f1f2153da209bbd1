// Costs of the game itself, on the shipped content:
//   BM_LevelGeneration: LevelCreator::AutoGenerate at a level (it first destroys the column it
//     built last time) plus the physics sync that registers the new tiles.
//   BM_ReloadMain: loading "Main" again at level 100: destroy the old scene, build the new one,
//     run its first frame.
//   BM_AutoplayLevel: one whole level played headless by the autopilot, from the first frame of
//     "Main" to LevelOver; counter sim_speed = game seconds per wall second.
//   BM_FrameAllocations: heap allocations per frame over three autoplayed levels (seed 1), by kind
//     of frame: steady (nothing taken, no bounce, no scene load), a stage taken (the ball fell
//     past it), a stage broken (a boosted bounce), another bounce, the end of a level, a scene
//     load; counters are medians, 90th percentiles and maxima.
//   BM_LongSession: RINGFALL_SESSION_LEVELS levels (default 1,000) played one after another by the
//     autopilot in one engine; counters: the heap in use (malloc's own count, mallinfo2) after
//     level 100 and after the last, and the growth per level between them, bytes.
//   BM_DrawCallsLevel100: one frame of a level-100 column drawn in a window (SDL's offscreen
//     driver unless a display is set; skipped when no window can be opened); counter draw_calls.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/game_content.h"
#include "bench/allocation_counter.h"
#include "bench/bench_game.h"
#include "bench/percentile.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_system.h"
#include "game/gameplay/level_creator.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"
#include "game/progress/game_manager.h"

namespace {

using bench_support::Percentile;

using bench_support::BenchGame;

// The measured steps as functions of their own, so that callgrind can count exactly them
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*GenerateOnce*' ...).
[[gnu::noinline]] void GenerateOnce(LevelCreator& creator) {
    creator.AutoGenerate();
    engine::Physics::SyncTransforms();
}

[[gnu::noinline]] void ReloadMainOnce(BenchGame& game) {
    game.eng->scenes().LoadScene("Main");
    game.eng->Frame();
}

void BM_LevelGeneration(benchmark::State& state) {
    BenchGame game;
    game.Start(static_cast<int>(state.range(0)));
    engine::GameObject* level = game.eng->world().Find("Level");
    LevelCreator* creator = level ? level->GetComponent<LevelCreator>() : nullptr;
    if (!creator) {
        state.SkipWithError("no LevelCreator in \"Main\"");
        return;
    }
    for (auto _ : state)
        GenerateOnce(*creator);
    state.counters["stages"] = static_cast<double>(creator->Stages().size());
}
BENCHMARK(BM_LevelGeneration)->ArgName("level")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ReloadMain(benchmark::State& state) {
    BenchGame game;
    game.Start(100);
    for (auto _ : state)
        ReloadMainOnce(game);
}
BENCHMARK(BM_ReloadMain)->Unit(benchmark::kMillisecond);

void BM_AutoplayLevel(benchmark::State& state) {
    double simSeconds = 0.0, wallSeconds = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<BenchGame>(bench_support::GameOptions::Autoplayed());
        game->Start(static_cast<int>(state.range(0)));
        bool over = false;
        engine::Subscription done = LevelManager::LevelOver.Subscribe([&](bool) { over = true; });
        const double startTime = engine::Time::time();
        state.ResumeTiming();
        const auto wallStart = std::chrono::steady_clock::now();
        // A level far longer than any autopilot run is a stuck autopilot, not a slow engine.
        for (int i = 0; i < 60 * 600 && !over; ++i) {
            game->eng->Frame();
            ++frames;
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        state.PauseTiming();
        wallSeconds += wall.count();
        simSeconds += engine::Time::time() - startTime;
        done = {};
        game.reset();
        state.ResumeTiming();
    }
    state.counters["sim_speed"] = wallSeconds > 0.0 ? simSeconds / wallSeconds : 0.0;
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["us_per_frame"] = frames > 0 ? 1e6 * wallSeconds / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_AutoplayLevel)->ArgName("level")->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_FrameAllocations(benchmark::State& state) {
    std::vector<std::uint64_t> steady, taken, broken, bounced, ends, loads;
    for (auto _ : state) {
        BenchGame game(bench_support::GameOptions::Autoplayed());
        game.Start(1);
        int ended = 0;
        bool scored = false, bounce = false, loaded = false, over = false;
        engine::Subscription overs = LevelManager::LevelOver.Subscribe([&](bool) {
            ++ended;
            over = true;
        });
        engine::Subscription score =
            LevelManager::GotScore.Subscribe([&](int, const ScoringDetails&) { scored = true; });
        engine::Subscription ball;
        auto watchBall = [&] {
            Player* player = game.eng->world().FindObjectOfType<Player>();
            ball = player ? player->Bounced.Subscribe([&](engine::Collider&) { bounce = true; })
                          : engine::Subscription{};
        };
        engine::Subscription scene = game.eng->scenes().sceneLoaded.Subscribe([&](const engine::Scene&) {
            loaded = true;
            watchBall();
        });
        watchBall();
        for (int i = 0; i < 60 * 600 && ended < 3; ++i) {
            scored = bounce = loaded = over = false;
            const bool playing = LevelManager::Instance() &&
                                 LevelManager::Instance()->CurrentState() == LevelManager::State::Playing;
            const std::uint64_t before = bench_support::AllocationCount();
            game.eng->Frame();
            const std::uint64_t count = bench_support::AllocationCount() - before;
            if (loaded)
                loads.push_back(count);
            else if (over)
                ends.push_back(count);
            else if (scored && bounce)
                broken.push_back(count);
            else if (scored)
                taken.push_back(count);
            else if (bounce)
                bounced.push_back(count);
            else if (playing)
                steady.push_back(count);
        }
    }
    state.counters["steady_median"] = Percentile(steady, 0.5);
    state.counters["steady_p90"] = Percentile(steady, 0.9);
    state.counters["steady_max"] = Percentile(steady, 1.0);
    state.counters["take_median"] = Percentile(taken, 0.5);
    state.counters["take_max"] = Percentile(taken, 1.0);
    state.counters["break_median"] = Percentile(broken, 0.5);
    state.counters["bounce_median"] = Percentile(bounced, 0.5);
    state.counters["end_median"] = Percentile(ends, 0.5);
    state.counters["load_median"] = Percentile(loads, 0.5);
}
BENCHMARK(BM_FrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LongSession(benchmark::State& state) {
    const char* wanted = std::getenv("RINGFALL_SESSION_LEVELS");
    const int levels = std::max(wanted ? std::atoi(wanted) : 1000, 101);
    double atHundred = 0.0, atEnd = 0.0;
    for (auto _ : state) {
        BenchGame game(bench_support::GameOptions::Autoplayed());
        game.Start(1);
        int ended = 0;
        bool over = false;
        engine::Subscription overs = LevelManager::LevelOver.Subscribe([&](bool) { over = true; });
        // A stuck autopilot ends the run: ten minutes of game time without a level's end.
        for (int idle = 0; ended < levels && idle < 60 * 600; ++idle) {
            over = false;
            game.eng->Frame();
            if (!over) continue;
            idle = 0;
            ++ended;
            if (ended == 100) atHundred = static_cast<double>(mallinfo2().uordblks);
        }
        atEnd = static_cast<double>(mallinfo2().uordblks);
        state.counters["levels"] = ended;
    }
    state.counters["heap_at_100"] = atHundred;
    state.counters["heap_at_end"] = atEnd;
    state.counters["growth_per_level"] = (atEnd - atHundred) / static_cast<double>(levels - 100);
}
BENCHMARK(BM_LongSession)->Iterations(1)->Unit(benchmark::kSecond);

void BM_DrawCallsLevel100(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<BenchGame> game;
    try {
        game = std::make_unique<BenchGame>(bench_support::GameOptions::Windowed());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    game->Start(100);
    for (int i = 0; i < 3; ++i)
        game->eng->Frame();  // uploads out of the way
    for (auto _ : state)
        game->eng->Frame();
    const engine::FrameStats& stats = game->renderer->lastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["instances"] = stats.meshInstances;
}
BENCHMARK(BM_DrawCallsLevel100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
