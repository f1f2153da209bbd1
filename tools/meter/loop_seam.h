#pragma once
// How smoothly a looping clip's last sample leads into its first. A click at a loop point is a jump
// in value or slope larger than the clip's own steps and bends mostly are; the seam's figures are
// therefore set against the same figures over the whole clip.
#include <span>

namespace sound {

/// The step and the bend across a loop point, and how large they get inside the clip.
struct LoopSeam {
    double step = 0;            ///< |first - last| sample.
    double bend = 0;            ///< Largest |second difference| over the samples that straddle the seam.
    double stepPercentile = 0;  ///< 90th percentile of |x[i+1] - x[i]| inside the clip.
    double bendPercentile = 0;  ///< 90th percentile of |x[i+1] - 2 x[i] + x[i-1]| inside the clip.
};

/// Measures the loop point of `samples` played end to start (empty figures below three samples).
LoopSeam MeasureLoopSeam(std::span<const float> samples);

}  // namespace sound
