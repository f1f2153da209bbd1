#pragma once
// Plays a replay into a run: a service that gives the simulation, frame by frame, what the
// recorded run received from outside, in place of the clock, SDL, the window, the ad networks'
// due points, the disk and the desktop. The simulation itself runs as it did: the host starts the
// engine from the header (seed, flags, stored values) and runs frames while more() holds.
//
// What the run asks of the outside is checked against the recording as it goes (which delivery
// the networks raise and what it reported, which address is opened): the first difference is the
// replay's divergence, logged with its frame, and the run is asked to stop there.
//
// A window may watch: it then shows the recorded Screen size and neither its focus nor its size
// reaches the game; frames are paced to the recorded delta times.
#include <chrono>
#include <cstddef>
#include <string>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"
#include "engine/replay/replay_file.h"

namespace engine {
class Engine;
class InputSystem;
}  // namespace engine

namespace engine::replay {

class ReplayPlayer : public Subsystem {
  public:
    /// Hooks into `engine`'s services; add it after every other service, before the first frame.
    ReplayPlayer(Engine& engine, ReplayFile replay);
    ~ReplayPlayer() override;

    /// Whether recorded frames remain to be played.
    bool more() const { return next_ < replay_.frames.size(); }
    /// Frames played so far.
    std::size_t played() const { return next_; }
    const ReplayFile& replay() const { return replay_; }
    /// The first difference between the run and the recording ("frame 120: ..."), or empty.
    const std::string& divergence() const { return divergence_; }

    /// Checks that the frame asked for everything the recording says it did.
    void EndFrame() override;

  private:
    double FrameStarts(double measured);
    void Feed(InputSystem& input);
    void Diverged(const std::string& what);
    const FrameRecord* Current() const;

    Engine& engine_;
    ReplayFile replay_;
    SubscriptionSet hooks_;
    std::size_t next_ = 0;  ///< Index of the next frame to play.
    double delta_ = 0.0;
    bool saved_ = true;
    std::size_t deliveriesSeen_ = 0;
    std::size_t urlsAsked_ = 0;
    std::string divergence_;
    bool paced_ = false;
    std::chrono::steady_clock::time_point lastWall_;
};

}  // namespace engine::replay
