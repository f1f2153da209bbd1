// ringfall in a browser: reads the page's flags from its address, starts the engine and its
// services as the desktop program does, and runs one frame per animation frame of the page (the
// browser owns the loop; nothing here blocks). The page (web/page) shows the loading bar, the flag
// errors and the end of a run; web/src/pre.js holds the file system's side: the assets, the
// IndexedDB folder of the progress and the console's trace device.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "app/page_flags.h"
#include "app/page_safe_area.h"
#include "app/scene_registry.h"
#include "app/scenes/game_content.h"
#include "app/trace/level_reporter.h"
#include "app/trace/trace.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/browser_storage.h"
#include "engine/platform/core_services.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/store/key_value_store.h"
#include "game/progress/game_manager.h"
#include "simulated/adnetworks/ad_networks.h"

namespace {

// Where web/src/pre.js puts things in emscripten's file system.
constexpr const char* kAssetsDir = "/assets/resources";
constexpr const char* kGeneratedAssetsDir = "/assets/generated";
constexpr const char* kDataDir = "/data";         // backed by IndexedDB
constexpr const char* kTraceFile = "/dev/trace";  // each line to the console as "trace <json>"

EM_JS(char*, PageQuery, (), {
    const text = String(location.search || "");
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(void, TellPage, (const char* what, const char* text), {
    if (Module.ringfallPage) Module.ringfallPage(UTF8ToString(what), UTF8ToString(text));
});
EM_JS(int, OpenInNewTab, (const char* url), {
    // With "noopener" the browser answers null even when the tab opened: only a refusal throws.
    try {
        window.open(UTF8ToString(url), "_blank", "noopener");
        return 1;
    } catch (e) {
        console.warn("ringfall: the browser would not open " + UTF8ToString(url) + " (" + e + ")");
        return 0;
    }
});

/// One run of the game in the page: built before the first frame, alive until the page closes.
class WebRun {
  public:
    explicit WebRun(const PageFlags& flags) {
        const AppOptions& options = flags.options;
        engine::EngineConfig config;
        config.headless = false;
        config.hostPaced = true;
        config.singleThreaded = true;
        // The autopilot's run is repeatable: every frame lasts 1/60 s of game time, as headless.
        config.virtualClock = options.autoplay;
        config.seed = options.seed ? *options.seed : std::random_device{}();
        config.dataDir = kDataDir;
        config.assetsDir = kAssetsDir;
        config.platform = options.platform;
        setenv("RINGFALL_GENERATED_ASSETS", kGeneratedAssetsDir, 1);
        // Web Audio through SDL's emscripten driver (nothing here looks like a desktop device).
        setenv("SDL_AUDIODRIVER", "emscripten", 1);
        engine_ = std::make_unique<engine::Engine>(config);
        engine::Engine& engine = *engine_;
        engine::InstallCoreServices(engine);
        engine::KeyValueStore& store = engine.Service<engine::KeyValueStore>();
        engine.AddService<engine::BrowserStorage>(store);
        engine::Platform& platform = engine.Service<engine::Platform>();
        // A page has no desktop opener: the store's and the privacy policy's addresses open in a
        // new tab. The autopilot opens none; they are recorded, as in every test.
        platform.SetOpener([](const std::vector<std::string>& argv) -> engine::Platform::OpenerPoll {
            if (argv.size() < 2 || OpenInNewTab(argv[1].c_str()) == 0) return {};
            return [] { return std::optional<bool>(true); };  // the tab opened at once
        });
        if (options.autoplay) platform.SetRecordingURLs(true);
        engine::InstallInput(engine);
        engine::InstallPhysics(engine);
        engine::WindowSettings window;
        window.msaaSamples = 0;  // WebGL 2 has no multisample textures
        engine::InstallWindowAndRenderer(engine, window);
        engine::InstallAudio(engine);
        adnetworks::InstallAdNetworks(engine, options.ads);
        RegisterScenes(engine);
        scene_ = options.scene;
        if (!scene_.empty() && !engine.scenes().HasScene(scene_)) {
            Report("error", "The page's flag 'scene=" + scene_ + "' is left out: there is no scene named '" +
                                scene_ + "'.");
            scene_.clear();
        }
        buildFailed_ = engine.scenes().buildFailed.Subscribe(
            [this](const engine::Scene& scene, const std::string& error) {
                failure_ = "the scene '" + scene.name + "' could not be built: " + error;
                engine_->RequestQuit();
            });
        const bool playing = scene_.empty() || scene_ == FirstSceneName();
        if (playing) {
            engine.Service<GameContent>().autoplay = options.autoplay;
            engine.Service<GameContent>().consentAnswer = options.consent;
            reporter_ = &engine.AddService<LevelReporter>(options.levels, options.autoplay);
            if (flags.traceToConsole) trace_ = &engine.AddService<Trace>(kTraceFile);
            if (options.level) GameManager::SetCurrentLevel(*options.level);
        }
        engine.scenes().LoadScene(playing ? FirstSceneName() : scene_);
    }

    /// One frame; false once the run has ended (quit asked for, a level budget spent, a failure).
    bool Frame() {
        safeArea_.Update();
        try {
            engine_->Frame();
        } catch (const std::exception& e) {
            failure_ = e.what();
            engine_->RequestQuit();
        }
        if (++frames_ == 1) Report("first-frame", "");
        if (!engine_->quitRequested()) return true;
        End();
        return false;
    }

  private:
    static void Report(const std::string& what, const std::string& text) {
        TellPage(what.c_str(), text.c_str());
    }

    void End() {
        if (reporter_ && reporter_->stalled() && failure_.empty()) failure_ = "a level never ended";
        if (trace_ && !trace_->Close() && failure_.empty()) failure_ = "the trace is incomplete";
        std::fflush(stdout);
        std::printf("frames=%llu game_time=%.3f\n", static_cast<unsigned long long>(frames_),
                    engine_->timeState().time);
        std::fflush(stdout);
        // The store's last copy into the browser's storage starts with this frame's end.
        if (failure_.empty()) {
            Report("ended", "");
        } else {
            std::fprintf(stderr, "ringfall: %s\n", failure_.c_str());
            Report("failed", failure_);
        }
    }

    std::unique_ptr<engine::Engine> engine_;
    PageSafeArea safeArea_;
    engine::Subscription buildFailed_;
    LevelReporter* reporter_ = nullptr;
    Trace* trace_ = nullptr;
    std::string scene_;
    std::string failure_;
    unsigned long long frames_ = 0;
};

void RunFrame(void* run) {
    if (!static_cast<WebRun*>(run)->Frame()) emscripten_cancel_main_loop();
}

}  // namespace

int main() {
    char* query = PageQuery();
    const PageFlags flags = ParsePageQuery(query);
    std::free(query);
    for (const std::string& error : flags.errors) {
        std::fprintf(stderr, "ringfall: %s\n", error.c_str());
        TellPage("flag-error", error.c_str());
    }
    WebRun* run = nullptr;
    try {
        // Lives as long as the page: the browser's loop calls it after main has returned.
        run = new WebRun(flags);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ringfall: %s\n", e.what());
        TellPage("failed", e.what());
        return 1;
    }
    emscripten_set_main_loop_arg(RunFrame, run, 0, false);
    return 0;
}
