// Frame-loop costs of the engine core: per-component Update dispatch and routine resumption.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace {

struct Counter : engine::Component {
    int n = 0;
    void Update() override { ++n; }
};

struct Ticker : engine::Component {
    engine::Routine Tick() {
        for (;;)
            co_await engine::NextFrame();
    }
};

// One frame of an otherwise empty world holding `range(0)` updating components.
void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    for (int i = 0; i < state.range(0); ++i)
        engine::GameObject::Create("c").AddComponent<Counter>();
    engine.Frame();
    for (auto _ : state)
        engine.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000);

// One frame resuming `range(0)` routines that each wait for the next frame.
void BM_FrameResumingRoutines(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        auto& t = engine::GameObject::Create("r").AddComponent<Ticker>();
        t.StartRoutine(t.Tick());
    }
    engine.Frame();
    for (auto _ : state)
        engine.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameResumingRoutines)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
