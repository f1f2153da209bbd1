#pragma once
// Prints one line per ended level and ends the run after a given number of levels. A run with a
// level budget also has a frame budget per level: a level that never ends (an autopilot bouncing
// in place, a scene without a level) ends the run with an error instead of spinning.
#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"

class LevelReporter : public engine::Subsystem {
  public:
    /// Frames a level may last in a run with a level budget: ten minutes of game time, where the
    /// longest levels take under one.
    static constexpr std::uint64_t kLevelFrameLimit = 60 * 60 * 10;

    /// `levels` > 0: ask the engine to quit once that many levels have ended (won or lost), or
    /// once `levelFrameLimit` frames pass without a level starting or ending.
    LevelReporter(int levels, bool print, std::uint64_t levelFrameLimit = kLevelFrameLimit);

    int ended() const { return ended_; }
    int won() const { return won_; }
    /// True once a level ran out of frames (the run then ends and has failed).
    bool stalled() const { return stalled_; }

    void EndFrame() override;

  private:
    /// Ends the run: the level has gone `frames` frames without starting or ending (kept out of
    /// EndFrame, whose every-frame check stays short).
    [[gnu::noinline]] void Stall(std::uint64_t frames);

    engine::SubscriptionSet subscriptions_;
    int levels_;
    bool print_;
    std::uint64_t levelFrameLimit_;
    int ended_ = 0;
    int won_ = 0;
    bool stalled_ = false;
    std::uint64_t startFrame_ = 0;
    std::uint64_t lastChangeFrame_ = 0;  ///< Frame of the last level start or end.
    double startTime_ = 0.0;
};
