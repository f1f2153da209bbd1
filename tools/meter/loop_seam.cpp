/*
 * Compares the jump and the change of slope across a loop point with those found within the clip.
 * The seam's two figures come straight from the samples at both ends; the clip's own are gathered
 * in one pass and reduced to percentiles.
 */
#include "tools/meter/loop_seam.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sound {

namespace {

double Percentile90(std::vector<double>& values) {
    if (values.empty()) return 0;
    // The index stays below the size for any non-empty list: 10 values give index 9, a single
    // value index 0. nth_element reorders the caller's vector, which is not needed in order
    // afterwards.
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(values.size() * 9 / 10);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

}  // namespace

LoopSeam MeasureLoopSeam(std::span<const float> samples) {
    LoopSeam seam;
    const std::size_t n = samples.size();
    // A second difference takes three samples, and n - 2 would wrap round on an empty clip.
    if (n < 3) return seam;
    const auto x = [&](std::size_t i) { return static_cast<double>(samples[i % n]); };
    seam.step = std::abs(x(0) - x(n - 1));
    // The bends centred on the last and on the first sample are the two that cross the seam.
    seam.bend = std::max(std::abs(x(0) - 2 * x(n - 1) + x(n - 2)), std::abs(x(1) - 2 * x(0) + x(n - 1)));
    std::vector<double> steps, bends;
    steps.reserve(n);
    bends.reserve(n);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        steps.push_back(std::abs(x(i + 1) - x(i)));
        bends.push_back(std::abs(x(i + 1) - 2 * x(i) + x(i - 1)));
    }
    seam.stepPercentile = Percentile90(steps);
    seam.bendPercentile = Percentile90(bends);
    return seam;
}

}  // namespace sound
