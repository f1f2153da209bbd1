#pragma once
// A small mono room after Schroeder and Moorer, tuned as Jezar's Freeverb: eight damped combs in
// parallel, then four all-passes in series, after a short pre-delay and a high-pass that keeps the
// bass out of the tail. Returns the wet signal only.
#include <cstddef>
#include <vector>

#include "tools/meter/biquad.h"

namespace sound {

class Reverb {
  public:
    /// A room for `rate` Hz: `size` 0..1 sets the tail (0.8: about 2.5 s), `damping` 0..1 how
    /// fast its highs fade, `preDelay` in seconds.
    explicit Reverb(int rate, double size = 0.8, double damping = 0.3, double preDelay = 0.02);

    /// The wet output for one input sample.
    double Step(double x);

  private:
    struct Line {
        std::vector<float> buffer;
        std::size_t at = 0;
        double store = 0;  // the comb's damping filter
    };
    std::vector<Line> combs_, allPasses_;
    Line pre_;
    Biquad highPass_;
    double feedback_, damping_;
};

}  // namespace sound
