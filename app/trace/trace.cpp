/*
 * Writes game events to a file, one JSON object per line. The constructor subscribes to events
 * that outlast a scene, while each scene load makes WatchBall and WatchInterface subscribe afresh
 * to the player and panels found in that scene. The handlers pass an event name and ready-made
 * JSON fields to Write, which adds the frame and time. The first failed write or close goes to
 * Fail, which stops further output and asks the engine to quit; Close tells the caller whether
 * that happened.
 */
#include "app/trace/trace.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "adsmanager/ads_manager.h"
#include "adsmanager/consent_panel.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/platform/android_java_bridge.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"
#include "game/progress/game_manager.h"
#include "game/shell/show_hidable.h"
#include "game/skins/resource_manager.h"
#include "simulated/adnetworks/ad_networks.h"

// The file is opened before anything is subscribed, so when opening fails the constructor throws
// with no handler registered. The engine must already exist, since Engine::Get() is used right
// after.
Trace::Trace(const std::filesystem::path& file) : path_(file) {
    file_ = std::fopen(file.string().c_str(), "wb");
    if (!file_) {
        throw std::runtime_error("cannot write the trace file " + file.string() + ": " +
                                 std::strerror(errno));
    }
    engine::Engine& engine = engine::Engine::Get();
    game_ += engine.scenes().sceneLoaded.Subscribe([this](const engine::Scene& scene) {
        Write("scene_loaded", fmt::format(",\"scene\":\"{}\"", scene.name));
        WatchBall();
        WatchInterface();
    });
    // The bridge, the platform and the ad networks are optional services: when one is absent its
    // events are left out of the trace and the rest still work.
    if (auto* bridge = engine.TryService<engine::android::AndroidJavaBridge>()) {
        game_ += bridge->toastShown.Subscribe(
            [this](const std::string& text) { Write("toast", ",\"text\":" + JsonString(text)); });
    }
    if (auto* platform = engine.TryService<engine::Platform>()) {
        game_ += platform->urlOpened.Subscribe(
            [this](const std::string& url) { Write("url_opened", ",\"url\":" + JsonString(url)); });
    }
    game_ += LevelManager::LevelStarted.Subscribe([this] {
        LevelManager* level = LevelManager::Instance();
        Write("level_started",
              fmt::format(",\"level\":{},\"stages\":{},\"game_type\":\"{}\",\"score\":{}", level->Level(),
                          level->TotalStageCount(),
                          level->GameType() == GameType::New ? "New" : "ContinuesLevel", level->Score()));
    });
    game_ += LevelManager::GotScore.Subscribe([this](int points, const ScoringDetails& details) {
        Write("got_score", fmt::format(",\"points\":{},\"combo\":{},\"score\":{}", points, details.Combo,
                                       LevelManager::Instance()->Score()));
    });
    game_ += LevelManager::LevelOver.Subscribe([this](bool won) {
        LevelManager* level = LevelManager::Instance();
        Write("level_over", fmt::format(",\"won\":{},\"score\":{},\"progress\":{:.4f}",
                                        won ? "true" : "false", level->Score(), level->Progress()));
    });
    game_ += LevelManager::LevelContinued.Subscribe([this] { Write("level_continued"); });
    if (auto* networks = engine.TryService<adnetworks::AdNetworks>()) {
        game_ += networks->advertReported.Subscribe([this](const adnetworks::AdvertReport& report) {
            Write("ad_event",
                  fmt::format(",\"network\":\"{}\",\"type\":\"{}\",\"what\":\"{}\",\"personalised\":{}",
                              report.network, adnetworks::ToString(report.type), report.what,
                              report.personalised ? "true" : "false"));
        });
    }
    using quillo::ads::sample::ConsentPanel;
    game_ += ConsentPanel::ConsentShown.Subscribe([this] { Write("consent_shown"); });
    game_ += ConsentPanel::ConsentAnswered.Subscribe([this](bool yes) {
        Write("consent_answered", fmt::format(",\"value\":{}", yes ? "true" : "false"));
    });
    game_ += engine::ui::Button::Clicked.Subscribe([this](engine::ui::Button& button) {
        Write("button", ",\"name\":" + JsonString(button.gameObject().name()));
    });
    game_ += ResourceManager::PlayerSkinSelectionChanged.Subscribe(
        [this](const PlayerSkin& skin) { Write("skin_selected", ",\"id\":" + JsonString(skin.id)); });
    game_ += GameManager::TopScoreChanged.Subscribe(
        [this](int best) { Write("best_score", fmt::format(",\"value\":{}", best)); });
    game_ += engine.pause().changed.Subscribe(
        [this](bool paused) { Write("paused", fmt::format(",\"value\":{}", paused ? "true" : "false")); });
    game_ += quillo::ads::AdsManager::InterstitialPaced.Subscribe([this](bool showing, int left) {
        Write("interstitial_pacing",
              fmt::format(",\"showing\":{},\"left\":{}", showing ? "true" : "false", left));
    });
}

// The result of Close is dropped here, so an owner that needs to know whether the trace is
// complete has to call Close itself first. The second call then finds file_ null and does nothing.
Trace::~Trace() {
    Close();
}

bool Trace::Close() {
    if (file_) {
        // fclose can still report a write error, so its result counts towards success. The pointer
        // is cleared either way, because the stream may not be used again even after a failed
        // close.
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        // An earlier write failure has already been reported and has requested the quit, so it is
        // not reported twice.
        if (!closed && !failed_) Fail(errno);
    }
    return !failed_;
}

// Takes the errno value as an argument, so the logging calls cannot change it before it is turned
// into text. The engine is looked up with Current() and checked because Close can lead here from
// the destructor.
void Trace::Fail(int error) {
    failed_ = true;
    engine::Log::Error("Cannot write the trace file '" + path_.string() + "' (" + std::strerror(error) +
                       "); ending the run.");
    if (engine::Engine* engine = engine::Engine::Current()) engine->RequestQuit();
}

void Trace::WatchBall() {
    // Dropped before the search, so a scene without a Player leaves no subscription to the
    // previous scene's ball.
    ball_.Clear();
    Player* player = engine::Engine::Get().world().FindObjectOfType<Player>();
    if (!player) return;
    boosted_ = player->Boosted();
    // Subscribed while the scene is being set up, before the level flow wires itself to the ball, so
    // a bounce is seen with the boost it had before the level flow reacts to it.
    ball_ += player->Bounced.Subscribe([this, player](engine::Collider& collider) {
        Write("bounced", fmt::format(",\"layer\":{},\"boosted\":{}", collider.gameObject().layer(),
                                     player->Boosted() ? "true" : "false"));
    });
    ball_ += player->BoostedStageChanged.Subscribe([this](bool value) {
        Write("boosted_changed", fmt::format(",\"value\":{}", value ? "true" : "false"));
    });
    ball_ += player->Died.Subscribe([this] { Write("died"); });
}

// Panels are subscribed again on every scene load, whereas the GameManager subscription is renewed
// only when the instance has changed.
void Trace::WatchInterface() {
    panels_.Clear();
    for (ShowHidable* panel : engine::Engine::Get().world().FindObjectsOfType<ShowHidable>(true)) {
        panels_ += panel->CurrentShowStateChanged.Subscribe([this](ShowHidable& p, ShowState state) {
            Write("panel", fmt::format(",\"name\":{},\"state\":\"{}\"", JsonString(p.gameObject().name()),
                                       quillo::foundation::ToString(state)));
        });
    }
    GameManager* manager = GameManager::Instance();
    // The same manager keeps its existing subscription across scene loads. A null manager does not
    // return here, so the old subscription is still released below.
    if (manager && watchedManager_.get() == manager) return;
    watchedManager_ = manager;
    sceneRequests_.Reset();
    if (!manager) return;
    sceneRequests_ = manager->SceneLoadRequested.Subscribe([this](const std::string& scene, bool fade) {
        Write("scene_load_requested",
              fmt::format(",\"scene\":{},\"fade\":{}", JsonString(scene), fade ? "true" : "false"));
    });
}

// Returns the text with its surrounding quotes, so callers insert it as a complete JSON value and
// add none of their own.
std::string Trace::JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative there and be taken for a control character. With the cast, bytes from
                // 0x80 up are copied unchanged and multi-byte characters stay whole.
                if (static_cast<unsigned char>(c) < 0x20) {
                    // JSON requires exactly four hex digits here, hence the zero padding: byte
                    // 0x1f ends in 001f.
                    out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// The fields must be empty or begin with a comma, as they are placed straight after the event
// name. For example, event "paused" with ,"value":true at frame 120 and time 2 gives
// {"frame":120,"time":2.0000,"event":"paused","value":true}.
void Trace::Write(const char* event, const std::string& fields) {
    // Handlers stay subscribed after Close or a failure, so events arriving then are dropped here.
    if (!file_ || failed_) return;
    // Doubled braces are fmt's escape for literal ones; the last three closing braces are the end
    // of the fields placeholder and the object's own brace.
    const std::string line = fmt::format("{{\"frame\":{},\"time\":{:.4f},\"event\":\"{}\"{}}}\n",
                                         engine::Time::frameCount(), engine::Time::time(), event, fields);
    // Flushed at every event, so a killed run leaves every line it wrote.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)
        Fail(errno);
}
