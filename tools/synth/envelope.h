#pragma once
// An amplitude envelope: a smooth (half-cosine) attack, an exponential fall towards the sustain
// level, and a half-cosine release from wherever the level is when the note lets go. Every corner
// is rounded, so no envelope clicks.
#include <cstddef>

namespace sound {

/// Envelope times in seconds; `decay` is the time constant of the fall (0: no fall).
struct Adsr {
    double attack = 0.005;
    double decay = 0;
    double sustain = 1;  ///< Level the fall tends to, 0..1.
    double release = 0.1;
};

class Envelope {
  public:
    /// An envelope held for `holdSeconds` (attack and fall included), then released.
    Envelope(const Adsr& shape, int rate, double holdSeconds);

    /// Samples from the onset to the end of the release.
    std::size_t length() const { return hold_ + release_; }

    /// The level of the next sample (1 at the attack's top).
    double Next();

  private:
    std::size_t attack_, hold_, release_;
    double sustain_, fall_;  // fall_: the decay's factor per sample
    double above_ = 1;       // level minus sustain, while falling
    double releaseFrom_ = 0;
    std::size_t at_ = 0;
};

}  // namespace sound
