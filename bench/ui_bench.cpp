// Costs of the interface, on the shipped content:
//   BM_InterfaceDrawList: the interface's draw items for one frame of a level with the shared
//     pop-up open (the level's plate and help button, backdrop, card, texts, buttons): what the
//     renderer asks for every frame, laid out and walked in drawing order.
//   BM_ToastHandOff: a toast asked for on the main thread, made on the Android UI thread and put
//     on screen at the start of the next frame (one frame, the main thread waiting for the UI
//     thread included); counter toasts = toasts shown.
//   BM_IdleBridgeFrame: a frame start of the open Java bridge when nothing was posted.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "engine/core/engine.h"
#include "engine/platform/android_java_bridge.h"
#include "engine/ui/ui_draw.h"
#include "game/ui/shared_ui_manager.h"
#include "game/ui/toast_message.h"

namespace {

/// The game started headless on `platform` and run until its first level plays uncovered.
struct Game : bench_support::BenchGame {
    explicit Game(const std::string& platform) : BenchGame(bench_support::GameOptions::On(platform)) {
        Start(1, true);
    }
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
