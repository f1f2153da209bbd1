// ringfall: starts the engine and its services, loads the first scene and runs frames until the
// window closes, the frame or level budget is spent, or the screenshot is written.
//
// Exit codes: 0 the run did what was asked; 1 it failed (a message on stderr says why: a scene
// that cannot be built, a level that never ends, a write that did not reach the disk, no
// display); 2 the scene named on the command line does not exist; CLI11's own codes (100 and up)
// for flags it refuses.
#include <SDL_video.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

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

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

bool HasDisplay() {
    return Env("DISPLAY") || Env("WAYLAND_DISPLAY") || Env("SDL_VIDEODRIVER");
}

/// SDL quietly falls back to its off-screen driver when the display it was pointed at does not
/// answer, and the game would run with no window and no word: refuse that unless asked for.
void RequireRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (Env("SDL_VIDEODRIVER") || (name != "offscreen" && name != "dummy")) return;
    std::string display;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = Env(variable)) {
            display += std::string(display.empty() ? "" : ", ") + variable + "=" + value;
        }
    }
    throw std::runtime_error("cannot open the display (" + display +
                             "): nothing answers there. Start an X server or Wayland compositor, pass "
                             "--headless, or unset DISPLAY for the headless demo.");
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
    // The autopilot's presses open no browser or store either, in a window too.
    if (options.autoplay) engine.Service<engine::Platform>().SetRecordingURLs(true);
    engine::InstallInput(engine);
    engine::InstallPhysics(engine);
    if (!options.headless) {
        engine::InstallWindowAndRenderer(engine);
        RequireRealDisplay();
    }
    engine::InstallAudio(engine);
    engine::sdk::InstallAdNetworks(engine, options.ads);
    RegisterScenes(engine);
    if (!options.scene.empty() && !engine.scenes().HasScene(options.scene)) {
        std::fprintf(stderr, "ringfall: --scene: there is no scene named '%s'.\n", options.scene.c_str());
        return 2;
    }

    // A scene that cannot be built leaves an empty world that would run forever.
    std::string buildFailure;
    const engine::Subscription buildFailed =
        engine.scenes().buildFailed.Subscribe([&](const engine::Scene& scene, const std::string& error) {
            if (!buildFailure.empty()) return;
            buildFailure = "the scene '" + scene.name + "' could not be built: " + error;
            engine.RequestQuit();
        });

    // Runs that play levels report them; the game's own services come before the first scene.
    const bool playing = options.scene.empty() || options.scene == FirstSceneName();
    LevelReporter* reporter = nullptr;
    Trace* trace = nullptr;
    if (playing) {
        engine.Service<GameContent>().autoplay = options.autoplay;
        engine.Service<GameContent>().consentAnswer = options.consent;
        // The autoplay never starts a browser or a store: the addresses it opens are recorded.
        if (options.autoplay) engine.Service<engine::Platform>().SetRecordingURLs(true);
        reporter = &engine.AddService<LevelReporter>(options.levels, options.headless || options.autoplay);
        if (!options.trace.empty()) trace = &engine.AddService<Trace>(options.trace);
        if (options.level) GameManager::SetCurrentLevel(*options.level);
    }
    engine.scenes().LoadScene(playing ? FirstSceneName() : options.scene);

    int code = 0;
    if (!options.screenshot.empty()) {
        const int frames = options.frames.value_or(kDefaultScreenshotFrames);
        code = engine::RenderFramesAndSaveScreenshot(engine, frames, options.screenshot) ? 0 : 1;
    } else {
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
    }

    if (!buildFailure.empty()) {
        std::fprintf(stderr, "ringfall: %s\n", buildFailure.c_str());
        code = 1;
    }
    if (reporter && reporter->stalled()) code = 1;  // the reporter said which level
    if (trace && !trace->Close()) {
        std::fprintf(stderr, "ringfall: the trace '%s' is incomplete.\n", options.trace.c_str());
        code = 1;
    }
    return code;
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
    int code = 1;
    try {
        code = Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ringfall: %s\n", e.what());
        code = 1;
    }
    // The level lines and the closing line are output other tools read: a lost line is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "ringfall: cannot write the standard output (%s).\n", std::strerror(errno));
        code = 1;
    }
    return code;
}
