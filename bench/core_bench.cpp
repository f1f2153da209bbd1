// Frame-loop costs of the engine core: per-component Update dispatch, routine resumption, the
// teardown of a world with many root objects (thrown tiles are roots until they vanish), a
// frame of updaters most of which sit switched off, and component casts over many types.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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

// A world of `range(0)` root objects torn down with its engine.
void BM_TeardownManyRoots(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::Engine>();
        for (int i = 0; i < state.range(0); ++i)
            engine::GameObject::Create("root");
        state.ResumeTiming();
        engine.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TeardownManyRoots)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// One frame of 3,000 components of which 30 update (a level's stages and tiles beside its few
// behaviours): the frame's cost should follow the 30, not the 3,000.
struct Quiet : engine::Component {};

void BM_FrameWithFewUpdatingAmongMany(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    for (int i = 0; i < 3000; ++i) {
        auto& go = engine::GameObject::Create("c");
        if (i % 100 == 0)
            go.AddComponent<Counter>();
        else
            go.AddComponent<Quiet>();
    }
    engine.Frame();
    for (auto _ : state)
        engine.Frame();
}
BENCHMARK(BM_FrameWithFewUpdatingAmongMany);

// One frame of 3,000 updating components of which 2,970 sit on switched-off objects (hidden
// panels, waiting effects): the frame's cost should follow the 30 that run.
void BM_FrameWithMostUpdatersSwitchedOff(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    for (int i = 0; i < 3000; ++i) {
        auto& go = engine::GameObject::Create("c");
        go.AddComponent<Counter>();
        if (i % 100 != 0) go.SetActive(false);
    }
    engine.Frame();
    for (auto _ : state)
        engine.Frame();
}
BENCHMARK(BM_FrameWithMostUpdatersSwitchedOff);

// ComponentAs over components of 48 types in turn, none of them the one asked for (the walks
// of the interface ask every component they pass whether it is a group or a graphic).
struct Asked : engine::Component {};
template <int N>
struct Other : engine::Component {};
template <std::size_t... N>
std::vector<std::unique_ptr<engine::Component>> MakeOthers(std::index_sequence<N...>) {
    std::vector<std::unique_ptr<engine::Component>> out;
    (out.push_back(std::make_unique<Other<static_cast<int>(N)>>()), ...);
    return out;
}

void BM_ComponentAsOverManyTypes(benchmark::State& state) {
    const auto components = MakeOthers(std::make_index_sequence<48>());
    for (auto _ : state) {
        for (const auto& c : components)
            benchmark::DoNotOptimize(engine::ComponentAs<Asked>(c.get()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(components.size()));
}
BENCHMARK(BM_ComponentAsOverManyTypes);

}  // namespace

BENCHMARK_MAIN();
