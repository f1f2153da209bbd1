// ringfall: starts the engine with the core services, loads the first scene and runs frames.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>

#include "app/command_line.h"
#include "app/scenes.h"
#include "engine/core/engine.h"
#include "engine/platform/core_services.h"

namespace {

constexpr int kDefaultHeadlessFrames = 600;  // ten seconds of game time at 60 frames per second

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
    config.seed = options.seed ? *options.seed : std::random_device{}();
    config.dataDir = options.dataDir;
    config.assetsDir = options.assetsDir;
    config.platform = options.platform;
    engine::Engine engine(config);
    engine::InstallCoreServices(engine);
    RegisterScenes(engine);
    engine.scenes().LoadScene(FirstSceneName());

    const int frames = options.frames.value_or(kDefaultHeadlessFrames);
    int ran = 0;
    while (ran < frames && !engine.quitRequested()) {
        engine.Frame();
        ++ran;
    }
    std::printf("frames=%d game_time=%.3f\n", ran, engine.timeState().time);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine = ParseCommandLine(argc, argv);
    if (commandLine.exitCode) return *commandLine.exitCode;
    AppOptions options = commandLine.options;
    if (!options.headless) {
        if (!HasDisplay()) {
            std::fputs("No display found; running the headless demo instead.\n", stderr);
        } else {
            std::fputs(
                "Windowed play is not available in this build yet; running the headless demo instead.\n",
                stderr);
        }
        options.headless = true;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ringfall: %s\n", e.what());
        return 1;
    }
}
