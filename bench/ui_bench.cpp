// Costs of the interface, on the shipped content:
//   BM_InterfaceDrawList: the interface's draw items for one frame of a level with the shared
//     pop-up open (the level's plate and help button, backdrop, card, texts, buttons): what the
//     renderer asks for every frame, laid out and walked in drawing order.
//   BM_ToastHandOff: a toast asked for on the main thread, made on the Android UI thread and put
//     on screen at the start of the next frame (one frame, the main thread waiting for the UI
//     thread included); counter toasts = toasts shown.
//   BM_IdleBridgeFrame: a frame start of the open Java bridge when nothing was posted.
//   BM_ButtonStateBelowGroups: whether a button takes the pointer, for 40 buttons five panels
//     deep, each panel with its own group (what every button asks in its LateUpdate).
//   BM_PointerHitTest: the button under the window centre with the shared pop-up open (what a
//     press and a release ask).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/android_java_bridge.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_events.h"
#include "game/shell/shared_ui_manager.h"
#include "game/shell/toast_message.h"

namespace {

/// The game started headless on `platform` and run until its first level plays uncovered.
struct Game : bench_support::BenchGame {
    explicit Game(const std::string& platform) : BenchGame(bench_support::GameOptions::On(platform)) {
        Start(1, true);
    }

    /// Puts the restart confirmation up and lets its opening animation finish.
    void ShowConfirmation() {
        SharedUIManager::PopUpPanel().ShowAsConfirmation("Restart level?",
                                                         "Your score of this run goes back to 0.");
        for (int i = 0; i < 30; ++i)
            eng->Frame();
    }
};

void BM_InterfaceDrawList(benchmark::State& state) {
    Game game("linux");
    game.ShowConfirmation();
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

void BM_ButtonStateBelowGroups(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    engine::GameObject* parent = &engine::GameObject::Create("Canvas");
    parent->AddComponent<engine::ui::Canvas>();
    for (int depth = 0; depth < 5; ++depth) {
        parent = &engine::GameObject::Create("Panel", &parent->transform());
        parent->AddComponent<engine::ui::RectTransform>();
        parent->AddComponent<engine::ui::CanvasGroup>();
        parent->AddComponent<engine::ui::Image>();
    }
    std::vector<engine::ui::Button*> buttons;
    for (int i = 0; i < 40; ++i) {
        auto& go = engine::GameObject::Create("Button", &parent->transform());
        go.AddComponent<engine::ui::RectTransform>();
        go.AddComponent<engine::ui::Image>();
        buttons.push_back(&go.AddComponent<engine::ui::Button>());
    }
    engine.Frame();
    for (auto _ : state) {
        for (engine::ui::Button* b : buttons)
            benchmark::DoNotOptimize(b->IsInteractable());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(buttons.size()));
}
BENCHMARK(BM_ButtonStateBelowGroups);

void BM_PointerHitTest(benchmark::State& state) {
    Game game("linux");
    game.ShowConfirmation();
    const engine::Vec2 centre{static_cast<float>(engine::Screen::width()) * 0.5f,
                              static_cast<float>(engine::Screen::height()) * 0.5f};
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::ui::UiEvents::ButtonAt(centre));
}
BENCHMARK(BM_PointerHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
