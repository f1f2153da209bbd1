#pragma once
// Records a run as it goes: a service that notes, frame by frame, everything that enters the
// simulation from outside (the delta time, the Screen size, the input phase's SDL events and the
// window's pause, the ad networks' deliveries, whether the progress reaches the disk, what opening
// an address gave) and writes it to a replay file. A frame reaches the file when the next one
// starts, in whole blocks at most kFlushInterval apart, so a killed run leaves a replay of all but
// its last moments.
//
// Add it after every other service, before the first frame; the header says how the run started.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"
#include "engine/replay/frame_record.h"
#include "engine/replay/replay_header.h"

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

namespace engine::replay {

class ReplayWriter;

class ReplayRecorder : public Subsystem {
  public:
    /// Longest wall time a recorded frame waits before it is written.
    static constexpr std::chrono::milliseconds kFlushInterval{50};

    /// Starts the file with `header` and hooks into `engine`'s services; throws ReplayError when
    /// the file cannot be written.
    ReplayRecorder(Engine& engine, const std::filesystem::path& file, const ReplayHeader& header);
    /// Closes the file if Close was not called.
    ~ReplayRecorder() override;

    /// Writes the last frame and the end of the file; false (with error()) when a write failed.
    bool Close();
    /// Why the file is incomplete; empty while every write has succeeded.
    const std::string& error() const;
    /// Frames recorded so far (the one under way included).
    std::uint64_t frames() const;

  private:
    double FrameStarts(double delta);
    void FinishFrame();

    Engine& engine_;
    std::unique_ptr<ReplayWriter> writer_;
    const KeyValueStore* store_;
    SubscriptionSet hooks_;
    FrameRecord frame_;
    bool inFrame_ = false;
    bool closed_ = false;
    bool reported_ = false;
    std::optional<double> lastDelta_;
    std::optional<ScreenSize> lastScreen_;
    bool lastSaved_ = true;
    std::chrono::steady_clock::time_point lastFlush_;
};

}  // namespace engine::replay
