#include "tools/meter/peak_meter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace sound {

namespace {

constexpr int kFactor = 4;
constexpr int kReach = 8;  // input samples each side of an interpolated point

// Windowed-sinc weights for the points a quarter, a half and three quarters past a sample.
using Phase = std::array<double, 2 * kReach>;

std::array<Phase, kFactor - 1> Phases() {
    std::array<Phase, kFactor - 1> phases{};
    for (int p = 1; p < kFactor; ++p) {
        const double offset = static_cast<double>(p) / kFactor;
        double sum = 0;
        for (int j = 0; j < 2 * kReach; ++j) {
            const double t = (j - kReach + 1) - offset;  // taps at -7..8 around the point
            const double x = std::numbers::pi * t;
            const double sinc = std::sin(x) / x;
            const double r = t / (kReach + 1);
            const double window =
                0.42 + 0.5 * std::cos(std::numbers::pi * r) + 0.08 * std::cos(2 * std::numbers::pi * r);
            phases[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(j)] = sinc * window;
            sum += sinc * window;
        }
        for (double& w : phases[static_cast<std::size_t>(p - 1)])
            w /= sum;  // unity gain at low frequencies
    }
    return phases;
}

}  // namespace

double SamplePeak(std::span<const float> samples) {
    double peak = 0;
    for (const float s : samples)
        peak = std::max(peak, static_cast<double>(std::abs(s)));
    return peak;
}

double TruePeak(std::span<const float> samples) {
    const auto phases = Phases();
    // Silence on either side, so that every point has its full reach of neighbours.
    std::vector<float> padded(samples.size() + 2 * kReach, 0.f);
    std::copy(samples.begin(), samples.end(), padded.begin() + kReach);
    double peak = SamplePeak(samples);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float* around = &padded[i + 1];  // the taps -7..8 around sample i
        for (const Phase& phase : phases) {
            double v = 0;
            for (std::size_t j = 0; j < phase.size(); ++j)
                v += phase[j] * around[j];
            peak = std::max(peak, std::abs(v));
        }
    }
    return peak;
}

}  // namespace sound
