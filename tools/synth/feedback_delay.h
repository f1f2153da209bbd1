#pragma once
// An echo: a delay line feeding back into itself through a low-pass, so each repeat is quieter
// and darker than the last. Returns the echoes only.
#include <cstddef>
#include <vector>

#include "tools/meter/biquad.h"

namespace sound {

class FeedbackDelay {
  public:
    /// Echoes every `seconds`, each `feedback` (0..1) times the one before, darkened above `toneHz`.
    FeedbackDelay(int rate, double seconds, double feedback, double toneHz = 3000.0);

    /// The echoes for one input sample.
    double Step(double x);

  private:
    std::vector<float> line_;
    std::size_t at_ = 0;
    double feedback_;
    OnePole tone_;
};

}  // namespace sound
