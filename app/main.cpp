// ringfall: starts the engine and its services, loads the first scene and runs frames until the
// window closes, the frame or level budget is spent, or the screenshot is written.
//
// Exit codes: 0 the run did what was asked; 1 it failed (a message on stderr says why: a scene
// that cannot be built, a level that never ends, a write that did not reach the disk, no
// display, a replay that cannot be read, does not match this build or no longer matches its
// run); 2 the scene named on the command line does not exist; CLI11's own codes (100 and up)
// for flags it refuses.
#include <SDL_video.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>

#include "app/command_line.h"
#include "app/replay_flags.h"
#include "app/scene_registry.h"
#include "app/scenes/game_content.h"
#include "app/scenes/replay_keys.h"
#include "app/trace/level_reporter.h"
#include "app/trace/trace.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/core_services.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/replay/asset_digest.h"
#include "engine/replay/build_check.h"
#include "engine/replay/replay_error.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_player.h"
#include "engine/replay/replay_recorder.h"
#include "engine/store/key_value_store.h"
#include "game/progress/game_manager.h"
#include "simulated/adnetworks/ad_networks.h"
#include "udebug/developer_debug_outputs.h"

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

std::string GameVersion() {
    return std::string("ringfall ") + RINGFALL_VERSION;
}

/// The folder a replay keeps its store in, removed with everything in it at the end: a replay
/// never touches the player's own progress.
class TemporaryStoreDir {
  public:
    TemporaryStoreDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ringfall-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a folder for the replay's store");
        path_ = pattern;
    }
    ~TemporaryStoreDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TemporaryStoreDir(const TemporaryStoreDir&) = delete;
    TemporaryStoreDir& operator=(const TemporaryStoreDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

/// How the run started, for the header of its replay.
engine::replay::ReplayHeader MakeReplayHeader(engine::Engine& engine, const AppOptions& options) {
    engine::replay::ReplayHeader header;
    header.game = GameVersion();
    header.seed = engine.config().seed;
    header.targetFrameRate = engine.config().targetFrameRate;
    header.fixedDeltaTime = engine.config().fixedDeltaTime;
    header.flags = ReplayFlags(options);
    header.assets = engine::replay::DigestAssets(engine.Service<engine::Assets>().root());
    header.store = engine::replay::SnapshotStore(engine.Service<engine::KeyValueStore>(), GameStoredKeys());
    header.screen = {engine::Screen::width(), engine::Screen::height(), engine::Screen::pixelScale()};
    return header;
}

int Run(const AppOptions& given) {
    AppOptions options = given;
    // A replay runs the recorded run: its flags, seed and stored values come from the file.
    std::optional<engine::replay::ReplayFile> replay;
    std::unique_ptr<TemporaryStoreDir> replayStore;
    if (!options.replay.empty()) {
        replay = engine::replay::ReplayFile::Read(options.replay);
        ApplyReplayFlags(replay->header, options);
        replayStore = std::make_unique<TemporaryStoreDir>();
        if (!replay->complete) {
            std::fprintf(
                stderr,
                "ringfall: the replay '%s' ends after frame %zu without its end record (the recorded "
                "run was cut off); replaying the frames it holds.\n",
                options.replay.c_str(), replay->frames.size());
        }
    }

    engine::EngineConfig config;
    config.headless = options.headless;
    // A screenshot is of a given frame of play, whatever the machine's speed: same flags, same image.
    config.virtualClock = !options.screenshot.empty();
    config.seed = replay ? replay->header.seed : options.seed ? *options.seed : std::random_device{}();
    if (replay) {
        config.targetFrameRate = replay->header.targetFrameRate;
        config.fixedDeltaTime = replay->header.fixedDeltaTime;
    }
    config.dataDir = replayStore ? replayStore->path() : options.dataDir;
    config.assetsDir = options.assetsDir;
    config.platform = options.platform;
    engine::Engine engine(config);
    engine::InstallCoreServices(engine);
    // A broken settings asset fails the run as a scene that cannot be built does (the game would
    // play on with defaults, or without the broken part).
    std::string assetFailure;
    const auto assetBroken = [&](const std::string& name, const std::string& error) {
        if (!assetFailure.empty()) return;
        assetFailure = "the settings asset '" + name + "' is broken: " + error;
        engine.RequestQuit();
    };
    engine::Assets& assets = engine.Service<engine::Assets>();
    // The core services load their own (the application's names) before anyone could listen.
    if (const auto& first = assets.firstFailure()) assetBroken(first->first, first->second);
    const engine::Subscription assetFailed = assets.loadFailed.Subscribe(assetBroken);
    if (options.debugToasts) engine.AddService<quillo::qudebug::DeveloperDebugOutputs>();
    if (replay) {
        const std::string mismatch = engine::replay::DescribeBuildMismatch(
            replay->header, GameVersion(), engine.Service<engine::Assets>().root());
        if (!mismatch.empty()) {
            throw engine::replay::ReplayError("the replay '" + options.replay.string() +
                                              "' does not match this build: " + mismatch + ".");
        }
        engine::replay::RestoreStore(engine.Service<engine::KeyValueStore>(), replay->header.store);
    }
    // The autopilot's presses open no browser or store either, in a window too.
    if (options.autoplay) engine.Service<engine::Platform>().SetRecordingURLs(true);
    engine::InstallInput(engine);
    engine::InstallPhysics(engine);
    if (!options.headless) {
        engine::WindowSettings window;
        if (options.window) std::tie(window.width, window.height) = *options.window;
        // A window watching a replay opens at the recorded size.
        if (replay) {
            window.width = replay->header.screen.width;
            window.height = replay->header.screen.height;
        }
        engine::InstallWindowAndRenderer(engine, window);
        RequireRealDisplay();
    } else if (options.window && !replay) {
        // Nobody sees it, but the game lays out for that screen as it would in such a window.
        engine::Screen::SetSize(options.window->first, options.window->second, 1.f);
    }
    engine::InstallAudio(engine);
    adnetworks::AdNetworks& networks = adnetworks::InstallAdNetworks(engine, options.ads);
    // Adverts close themselves where nobody could close them: as the recorded run did.
    if (replay) networks.SetAutoClose(options.recordedHeadless);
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
    // Last, so they see what every other service does; before the first frame.
    engine::replay::ReplayRecorder* recorder = nullptr;
    if (!options.record.empty()) {
        recorder = &engine.AddService<engine::replay::ReplayRecorder>(engine, options.record,
                                                                      MakeReplayHeader(engine, options));
    }
    engine::replay::ReplayPlayer* player = nullptr;
    if (replay) player = &engine.AddService<engine::replay::ReplayPlayer>(engine, std::move(*replay));
    engine.scenes().LoadScene(playing ? FirstSceneName() : options.scene);

    int code = 0;
    if (!options.screenshot.empty()) {
        const int frames = options.frames.value_or(kDefaultScreenshotFrames);
        if (player && static_cast<std::size_t>(frames) > player->replay().frames.size()) {
            throw engine::replay::ReplayError("the replay '" + options.replay.string() + "' holds " +
                                              std::to_string(player->replay().frames.size()) +
                                              " frames; there is no frame " + std::to_string(frames) +
                                              " to grab");
        }
        code = engine::RenderFramesAndSaveScreenshot(engine, frames, options.screenshot) ? 0 : 1;
    } else {
        // Headless runs stop after a frame budget unless a level budget ends them; windows run until closed.
        const bool levelBudget = options.levels > 0;
        const int frames = options.frames.value_or(
            options.headless && !levelBudget && !player ? kDefaultHeadlessFrames : -1);
        int ran = 0;
        while ((frames < 0 || ran < frames) && !engine.quitRequested() && (!player || player->more())) {
            engine.Frame();
            ++ran;
        }
        if (options.headless) std::printf("frames=%d game_time=%.3f\n", ran, engine.timeState().time);
    }

    if (recorder && !recorder->Close()) {
        std::fprintf(stderr, "ringfall: the replay '%s' is incomplete (%s).\n", options.record.c_str(),
                     recorder->error().c_str());
        code = 1;
    }
    if (player && !player->divergence().empty()) {
        std::fprintf(stderr, "ringfall: the replay '%s' no longer matches the run at %s.\n",
                     options.replay.c_str(), player->divergence().c_str());
        code = 1;
    }
    if (!buildFailure.empty()) {
        std::fprintf(stderr, "ringfall: %s\n", buildFailure.c_str());
        code = 1;
    }
    if (!assetFailure.empty()) {
        std::fprintf(stderr, "ringfall: %s\n", assetFailure.c_str());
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
    if (!options.headless && !HasDisplay() && !options.replay.empty()) {
        options.headless = true;  // nothing to watch it in
    } else if (!options.headless && !HasDisplay()) {
        options.headless = true;
        options.autoplay = true;
        if (options.levels == 0 && !options.frames) options.levels = kDemoLevels;
        std::fputs(
            "No display found; running the headless demo instead: the autopilot plays, one line per level.\n",
            stderr);
    }
    if (!options.screenshot.empty() && commandLine.options.headless) {
        std::fputs(
            "ringfall: --screenshot renders its frames and --headless renders nothing: leave out --headless "
            "(without a display, SDL_VIDEODRIVER=offscreen renders off screen).\n",
            stderr);
        return 1;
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
