/*
 * Builds an engine in the constructor, then lets Start drive it frame by frame until gameplay
 * exists. Services are installed before the scenes are registered, and without options.game the
 * constructor stops after input, so Start needs an engine built with it.
 */
#include "bench/bench_game.h"

#include <cstdlib>
#include <stdexcept>

#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "app/scenes/game_content.h"
#include "app/scenes/game_scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/core_services.h"
#include "engine/render/render_system.h"
#include "game/gameplay/level_manager.h"
#include "game/progress/game_manager.h"
#include "game/shell/shared_ui_manager.h"

namespace bench_support {

BenchGame::BenchGame(const GameOptions& options) {
    engine::Log::SetConsoleEnabled(false);
    engine::EngineConfig config;
    config.headless = options.headless;
    config.virtualClock = options.virtualClock;
    config.seed = 1;
    config.dataDir = dir.path();
    config.platform = options.platform;
    // When the variable is unset, the config keeps its default assets folder.
    if (const char* assets = std::getenv("RINGFALL_ASSETS")) config.assetsDir = assets;
    eng = std::make_unique<engine::Engine>(config);
    engine::InstallCoreServices(*eng);
    engine::InstallInput(*eng);
    if (!options.game) return;
    engine::InstallPhysics(*eng);
    if (!options.headless) {
        engine::WindowSettings window;
        window.vsync = options.vsync;
        window.width = options.width;
        window.height = options.height;
        renderer = &engine::InstallWindowAndRenderer(*eng, window);
    }
    engine::InstallAudio(*eng);
    RegisterGameScenes(*eng);
    // Stored before Start loads any scene, because the fresh data folder holds no earlier answer.
    quillo::ads::PrefManager::SetBool(quillo::ads::AdsManager::CONSENT_ACTIVE_KEY, true);
    eng->Service<GameContent>().autoplay = options.autoplay;
}

void BenchGame::Start(int level, bool uncovered) {
    GameManager::SetCurrentLevel(level);
    eng->scenes().LoadScene("Start");
    // The level is tested first, so the fade panel is asked only once a level manager exists, and
    // only with `uncovered`.
    auto ready = [uncovered] {
        return LevelManager::Instance() && !(uncovered && SharedUIManager::FadeEffectPanel().Showing());
    };
    // Tested before each frame, at most 120 of them: 2 s of game time at 1/60 s each.
    for (int i = 0; i < 120 && !ready(); ++i)
        eng->Frame();
    // The loop also ends when its frames run out, so the level is checked again.
    if (!LevelManager::Instance()) throw std::runtime_error("\"Main\" did not load");
}

}  // namespace bench_support
