// What recording a replay costs a frame:
//   BM_AutoplayFrame/0 and /1: one headless frame of the game played by the autopilot from level 5
//     (levels end and reload along the way), without and with the recorder; the same seed gives
//     both the same frames, so the difference is the recording's.
//   BM_EmptyFrame/0 and /1: a frame of an engine with no scene, without and with the recorder:
//     the recorder's own cost per frame, nanoseconds.
#include <benchmark/benchmark.h>

#include "bench/bench_game.h"
#include "engine/core/engine.h"
#include "engine/replay/replay_recorder.h"

namespace {

/// The game played by the autopilot from level 5, or an engine with no scene; recorded or not.
struct Run {
    Run(bool game, bool recording) : bench(Options(game)) {
        if (recording) {
            engine::replay::ReplayHeader header;
            header.game = "bench";
            header.screen = {540, 960, 1.f};
            bench.eng->AddService<engine::replay::ReplayRecorder>(*bench.eng,
                                                                  bench.dir.path() / "bench.replay", header);
        }
        if (game) bench.Start(5);
        eng = bench.eng.get();
    }
    static bench_support::GameOptions Options(bool game) {
        bench_support::GameOptions options;
        options.autoplay = true;
        options.game = game;
        return options;
    }
    bench_support::BenchGame bench;
    engine::Engine* eng = nullptr;
};

void BM_AutoplayFrame(benchmark::State& state) {
    Run run(true, state.range(0) != 0);
    for (auto _ : state)
        run.eng->Frame();
}
BENCHMARK(BM_AutoplayFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    Run run(false, state.range(0) != 0);
    for (auto _ : state)
        run.eng->Frame();
}
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
