// What recording a replay costs a frame:
//   BM_AutoplayFrame/0 and /1: one headless frame of the game played by the autopilot from level 5
//     (levels end and reload along the way), without and with the recorder; the same seed gives
//     both the same frames, so the difference is the recording's.
//   BM_EmptyFrame/0 and /1: a frame of an engine with no scene, without and with the recorder:
//     the recorder's own cost per frame, nanoseconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "app/content/game_content.h"
#include "app/content/game_scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/core_services.h"
#include "engine/replay/replay_recorder.h"
#include "game/progress/game_manager.h"
#include "tests/support/temp_dir.h"

namespace {

struct Run {
    Run(bool game, bool recording) {
        engine::Log::SetConsoleEnabled(false);
        engine::EngineConfig config;
        config.seed = 1;
        config.dataDir = dir.path();
        if (const char* assets = std::getenv("RINGFALL_ASSETS")) config.assetsDir = assets;
        eng = std::make_unique<engine::Engine>(config);
        engine::InstallCoreServices(*eng);
        engine::InstallInput(*eng);
        if (game) {
            engine::InstallPhysics(*eng);
            engine::InstallAudio(*eng);
            RegisterGameScenes(*eng);
            quillo::ads::PrefManager::SetBool(quillo::ads::AdsManager::CONSENT_ACTIVE_KEY, true);
            eng->Service<GameContent>().autoplay = true;
            GameManager::SetCurrentLevel(5);
        }
        if (recording) {
            engine::replay::ReplayHeader header;
            header.game = "bench";
            header.screen = {540, 960, 1.f};
            eng->AddService<engine::replay::ReplayRecorder>(*eng, dir.path() / "bench.replay", header);
        }
        if (game) eng->scenes().LoadScene("Start");
    }
    testing_support::TempDir dir{"ringfall-bench"};
    std::unique_ptr<engine::Engine> eng;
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
