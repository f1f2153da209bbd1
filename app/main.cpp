// ringfall: starts the engine and its services, loads the first scene and runs frames until the
// window closes, the frame or level budget is spent, or the screenshot is written.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <random>

#include "app/command_line.h"
#include "app/content/game_content.h"
#include "app/content/level_reporter.h"
#include "app/content/trace.h"
#include "app/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/core_services.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/sdk/ad_networks.h"
#include "game/progress/game_manager.h"

namespace {

constexpr int kDefaultHeadlessFrames = 600;  // ten seconds of game time at 60 frames per second
constexpr int kDefaultScreenshotFrames = 30;
constexpr int kDemoLevels = 3;  // the demo without a display: enough to see levels won and scored

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

int Run(const AppOptions& options) {
    engine::EngineConfig config;
    config.headless = options.headless;
    // A screenshot is of a given frame of play, whatever the machine's speed: same flags, same image.
    config.virtualClock = !options.screenshot.empty();
    config.seed = options.seed ? *options.seed : std::random_device{}();
    config.dataDir = options.dataDir;
    config.assetsDir = options.assetsDir;
    config.platform = options.platform;
    engine::Engine engine(config);
    engine::InstallCoreServices(engine);
    engine::InstallInput(engine);
    engine::InstallPhysics(engine);
    if (!options.headless) engine::InstallWindowAndRenderer(engine);
    engine::InstallAudio(engine);
    engine::sdk::InstallAdNetworks(engine, options.ads);
    RegisterScenes(engine);

    // Runs that play levels report them; the game's own services come before the first scene.
    const bool playing = options.scene.empty() || options.scene == FirstSceneName();
    if (playing) {
        engine.Service<GameContent>().autoplay = options.autoplay;
        engine.Service<GameContent>().consentAnswer = options.consent;
        // The autoplay never starts a browser or a store: the addresses it opens are recorded.
        if (options.autoplay) engine.Service<engine::Platform>().RecordInsteadOfOpening();
        engine.AddService<LevelReporter>(options.levels, options.headless || options.autoplay);
        if (!options.trace.empty()) engine.AddService<Trace>(options.trace);
        if (options.level) GameManager::SetCurrentLevel(*options.level);
    }
    engine.scenes().LoadScene(playing ? FirstSceneName() : options.scene);

    if (!options.screenshot.empty()) {
        const int frames = options.frames.value_or(kDefaultScreenshotFrames);
        return engine::RenderFramesAndSaveScreenshot(engine, frames, options.screenshot) ? 0 : 1;
    }

    // Headless runs stop after a frame budget unless a level budget ends them; windows run until closed.
    const bool levelBudget = options.levels > 0;
    const int frames =
        options.frames.value_or(options.headless && !levelBudget ? kDefaultHeadlessFrames : -1);
    int ran = 0;
    while ((frames < 0 || ran < frames) && !engine.quitRequested()) {
        engine.Frame();
        ++ran;
    }
    if (options.headless) std::printf("frames=%d game_time=%.3f\n", ran, engine.timeState().time);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine = ParseCommandLine(argc, argv);
    if (commandLine.exitCode) return *commandLine.exitCode;
    AppOptions options = commandLine.options;
    if (!options.headless && !HasDisplay()) {
        options.headless = true;
        options.autoplay = true;
        if (options.levels == 0 && !options.frames) options.levels = kDemoLevels;
        std::fputs(
            "No display found; running the headless demo instead: the autopilot plays, one line per level.\n",
            stderr);
    }
    if (!options.screenshot.empty() && options.headless) {
        std::fputs("ringfall: --screenshot needs a display (or SDL_VIDEODRIVER=offscreen).\n", stderr);
        return 1;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ringfall: %s\n", e.what());
        return 1;
    }
}
