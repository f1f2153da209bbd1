#pragma once
// A run of the game assembled as the executable assembles it, in this process: headless or in a
// window, with the autopilot or without, recording a replay or playing one, writing a trace.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/replay/replay_file.h"

class Trace;
namespace engine {
class RenderSystem;
}
namespace engine::replay {
class ReplayPlayer;
class ReplayRecorder;
}  // namespace engine::replay

namespace testing_support {

struct GameRunSettings {
    bool window = false;    ///< A real window on the wall clock; else headless.
    bool autoplay = false;  ///< The autopilot and the panel pilot play.
    std::uint64_t seed = 7;
    int level = 1;                 ///< Stored as the current level before the start.
    bool consentAnswered = true;   ///< The player answered Yes on an earlier start.
    std::vector<std::string> ads;  ///< --ads items.
    std::filesystem::path dataDir;
    std::filesystem::path trace;   ///< Empty: none.
    std::filesystem::path record;  ///< Empty: not recorded.
    bool singleThreaded = false;   ///< No network or UI threads (as in a browser).
    /// Played instead of the settings above (which then only give the data folder and the trace).
    std::optional<engine::replay::ReplayFile> replay;
};

class GameRun {
  public:
    explicit GameRun(GameRunSettings settings);
    /// Closes the recording and the trace.
    ~GameRun();

    engine::Engine& engine() { return *engine_; }
    engine::RenderSystem* renderer() const { return renderer_; }
    engine::replay::ReplayRecorder* recorder() const { return recorder_; }
    engine::replay::ReplayPlayer* player() const { return player_; }

    void Frame() { engine_->Frame(); }
    /// Plays every recorded frame (a replay run); the frames played.
    std::size_t PlayToTheEnd();
    /// Closes the recording and the trace now; false when either failed.
    bool Close();

    /// The game version the test runs write into their headers.
    static constexpr const char* kGame = "ringfall test";

  private:
    std::unique_ptr<engine::Engine> engine_;
    engine::RenderSystem* renderer_ = nullptr;
    engine::replay::ReplayRecorder* recorder_ = nullptr;
    engine::replay::ReplayPlayer* player_ = nullptr;
    Trace* trace_ = nullptr;
    bool closed_ = false;
};

/// Reads a whole file.
std::string FileText(const std::filesystem::path& file);

}  // namespace testing_support
