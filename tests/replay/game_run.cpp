/*
 * Assembles an engine with the game's services in a fixed order, then lets a test drive it frame
 * by frame. The constructor fills the store first, from a replay's header or from the settings,
 * then installs input, physics, audio and adverts, attaches the recorder or player, and loads the
 * "Start" scene last. From there frames advance through the engine until Close ends the recording
 * and the trace. Screen size and level start data belong to the process, so successive runs share
 * them.
 */
#include "tests/replay/game_run.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "app/scenes/game_content.h"
#include "app/scenes/game_scenes.h"
#include "app/scenes/replay_keys.h"
#include "app/trace/trace.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/core_services.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/replay/asset_digest.h"
#include "engine/replay/replay_player.h"
#include "engine/replay/replay_recorder.h"
#include "engine/store/key_value_store.h"
#include "game/progress/game_manager.h"
#include "simulated/adnetworks/ad_networks.h"

namespace testing_support {

GameRun::GameRun(GameRunSettings s) {
    const bool replaying = s.replay.has_value();
    // Tells how the recording ran, which may differ from this run: a replay of a windowed
    // recording has flag "0" here even when it plays headless, and the adverts below must follow
    // the recording.
    bool recordedHeadless = !s.window;
    if (replaying) {
        const engine::replay::ReplayHeader& h = s.replay->header;
        s.seed = h.seed;
        s.autoplay = h.Flag("autoplay") == "1";
        recordedHeadless = h.Flag("headless") == "1";
        // The header's items replace the caller's, so adverts set in the settings have no effect
        // on a replay.
        s.ads.clear();
        for (const auto& [name, value] : h.flags) {
            if (name == "ads") s.ads.push_back(value);
        }
    }
    engine::EngineConfig config;
    config.headless = !s.window;
    config.seed = s.seed;
    config.dataDir = s.dataDir;
    config.singleThreaded = s.singleThreaded;
    if (const char* assets = std::getenv("RINGFALL_ASSETS")) config.assetsDir = assets;
    // Screen is the process's: a headless run sees the default size, as the executable's does.
    if (!replaying) engine::Screen::SetSize(540, 960, 1.f);
    engine_ = std::make_unique<engine::Engine>(config);
    engine::Engine& e = *engine_;
    engine::InstallCoreServices(e);
    // No test opens a browser; a replay answers from its recording anyway.
    e.Service<engine::Platform>().SetRecordingURLs(true);
    if (replaying) {
        engine::replay::RestoreStore(e.Service<engine::KeyValueStore>(), s.replay->header.store);
    } else if (s.consentAnswered) {
        quillo::ads::PrefManager::SetBool(quillo::ads::AdsManager::CONSENT_ACTIVE_KEY, true);
    }
    engine::InstallInput(e);
    engine::InstallPhysics(e);
    if (s.window) renderer_ = &engine::InstallWindowAndRenderer(e);
    engine::InstallAudio(e);
    adnetworks::InstallAdNetworks(e, s.ads).SetAutoClose(recordedHeadless);
    RegisterGameScenes(e);
    e.Service<GameContent>().autoplay = s.autoplay;
    if (!s.trace.empty()) trace_ = &e.AddService<Trace>(s.trace);
    // Skipped for a replay, whose current level has to stay the one restored from the header.
    if (!replaying) GameManager::SetCurrentLevel(s.level);
    // The start data lives for the whole process: every run starts from the default one.
    try {
        GameManager::LoadGame(LevelStartData{});
    } catch (const engine::InvalidOperationError&) {
    }
    // The header is taken after consent and level are stored and before the first frame, so the
    // snapshot holds the state the run really starts from.
    if (!s.record.empty()) {
        engine::replay::ReplayHeader header;
        header.game = kGame;
        header.seed = config.seed;
        header.targetFrameRate = config.targetFrameRate;
        header.fixedDeltaTime = config.fixedDeltaTime;
        header.flags = {{"headless", s.window ? "0" : "1"}, {"autoplay", s.autoplay ? "1" : "0"}};
        for (const std::string& item : s.ads)
            header.flags.emplace_back("ads", item);
        header.assets = engine::replay::DigestAssets(e.Service<engine::Assets>().root());
        header.store = engine::replay::SnapshotStore(e.Service<engine::KeyValueStore>(), GameStoredKeys());
        header.screen = {engine::Screen::width(), engine::Screen::height(), engine::Screen::pixelScale()};
        recorder_ = &e.AddService<engine::replay::ReplayRecorder>(e, s.record, header);
    }
    // Moves the replay out of the settings, so nothing below may read its header or frames.
    if (replaying) player_ = &e.AddService<engine::replay::ReplayPlayer>(e, std::move(*s.replay));
    e.scenes().LoadScene("Start");
}

GameRun::~GameRun() {
    Close();
}

std::size_t GameRun::PlayToTheEnd() {
    std::size_t frames = 0;
    // Without a player this returns 0 at once; a quit request ends it with recorded frames left
    // over.
    while (player_ && player_->more() && !engine_->quitRequested()) {
        engine_->Frame();
        ++frames;
    }
    return frames;
}

bool GameRun::Close() {
    // A failure is reported by the first call alone; later calls, the destructor's included,
    // return true.
    if (closed_) return true;
    closed_ = true;
    bool ok = true;
    if (recorder_) ok = recorder_->Close() && ok;
    // Close stands before `&& ok` so that the trace is closed even when the recorder failed.
    if (trace_) ok = trace_->Close() && ok;
    return ok;
}

std::string FileText(const std::filesystem::path& file) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace testing_support
