// Costs of the interface, on the shipped content:
//   BM_InterfaceDrawList: the interface's draw items for one frame of a level with the shared
//     pop-up open (the level's plate and help button, backdrop, card, texts, buttons): what the
//     renderer asks for every frame, laid out and walked in drawing order.
//   BM_ToastHandOff: a toast asked for on the main thread, made on the Android UI thread and put
//     on screen at the start of the next frame (one frame, the main thread waiting for the UI
//     thread included); counter toasts = toasts shown.
//   BM_IdleBridgeFrame: a frame start of the open Java bridge when nothing was posted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "app/content/game_content.h"
#include "app/content/game_scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/android_java_bridge.h"
#include "engine/platform/core_services.h"
#include "engine/ui/ui_draw.h"
#include "game/gameplay/level_manager.h"
#include "game/progress/game_manager.h"
#include "game/ui/shared_ui_manager.h"
#include "game/ui/toast_message.h"
#include "tests/support/temp_dir.h"

namespace {

/// The game started headless on `platform` and run until its first level plays uncovered.
struct Game {
    explicit Game(const std::string& platform) {
        engine::Log::SetConsoleEnabled(false);
        engine::EngineConfig config;
        config.seed = 1;
        config.dataDir = dir.path();
        config.platform = platform;
        if (const char* assets = std::getenv("RINGFALL_ASSETS")) config.assetsDir = assets;
        eng = std::make_unique<engine::Engine>(config);
        engine::InstallCoreServices(*eng);
        engine::InstallInput(*eng);
        engine::InstallPhysics(*eng);
        engine::InstallAudio(*eng);
        RegisterGameScenes(*eng);
        // A player who answered the consent question on an earlier start: "Main" follows at once.
        quillo::ads::PrefManager::SetBool(quillo::ads::AdsManager::CONSENT_ACTIVE_KEY, true);
        eng->scenes().LoadScene("Start");
        for (int i = 0;
             i < 120 && (!LevelManager::Instance() || SharedUIManager::FadeEffectPanel().Showing()); ++i)
            eng->Frame();
        if (!LevelManager::Instance()) throw std::runtime_error("\"Main\" did not load");
    }
    testing_support::TempDir dir{"ringfall-bench"};
    std::unique_ptr<engine::Engine> eng;
};

void BM_InterfaceDrawList(benchmark::State& state) {
    Game game("linux");
    SharedUIManager::PopUpPanel().ShowAsConfirmation("Restart level?",
                                                     "Your score of this run goes back to 0.");
    for (int i = 0; i < 30; ++i)
        game.eng->Frame();
    std::vector<engine::UiDrawItem> items;
    for (auto _ : state) {
        items.clear();
        engine::ui::CollectDrawItems(540, 960, items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_InterfaceDrawList)->Unit(benchmark::kMicrosecond);

void BM_ToastHandOff(benchmark::State& state) {
    Game game("android");
    auto& bridge = game.eng->Service<engine::android::AndroidJavaBridge>();
    int shown = 0;
    engine::Subscription sub = bridge.toastShown.Subscribe([&](const std::string&) { ++shown; });
    const std::string text = "New ball unlocked: Gem";
    for (auto _ : state) {
        state.PauseTiming();
        // Past the toast on screen, so that each new one appears at once.
        while (bridge.toasts().current())
            game.eng->Frame();
        state.ResumeTiming();
        ToastMessage::ShowToastOnUiThread(text);
        game.eng->Frame();
    }
    state.counters["toasts"] = static_cast<double>(shown);
}
BENCHMARK(BM_ToastHandOff)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_IdleBridgeFrame(benchmark::State& state) {
    Game game("android");
    auto& bridge = game.eng->Service<engine::android::AndroidJavaBridge>();
    for (auto _ : state)
        bridge.BeginFrame();
}
BENCHMARK(BM_IdleBridgeFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
