#pragma once
// Prints one line per ended level and ends the run after a given number of levels.
#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"

class LevelReporter : public engine::Subsystem {
  public:
    /// `levels` > 0: ask the engine to quit once that many levels have ended (won or lost).
    LevelReporter(int levels, bool print);

    int ended() const { return ended_; }
    int won() const { return won_; }

  private:
    engine::SubscriptionSet subscriptions_;
    int levels_;
    bool print_;
    int ended_ = 0;
    int won_ = 0;
    std::uint64_t startFrame_ = 0;
    double startTime_ = 0.0;
};
