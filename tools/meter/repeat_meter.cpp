#include "tools/meter/repeat_meter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/meter/biquad.h"

namespace sound {

namespace {
constexpr double kFrameSeconds = 0.05;
constexpr double kFloorDb = -90;  // quieter bands count as this, so silence matches silence
}  // namespace

Repeat ClosestRepeat(std::span<const float> samples, int rate, double minShiftSeconds) {
    const auto frame = static_cast<std::size_t>(std::lround(kFrameSeconds * rate));
    const std::size_t frames = frame == 0 ? 0 : samples.size() / frame;
    const auto minShift = static_cast<std::size_t>(std::ceil(minShiftSeconds / kFrameSeconds));
    if (frames == 0 || 2 * minShift > frames) return {};

    // Band levels, dB: levels[band * frames + frame].
    std::vector<double> levels;
    std::size_t bands = 0;
    for (double hz = 125; hz < 0.4 * rate; hz *= 2, ++bands) {
        Biquad band = Biquad::BandPass(hz, 1.4, rate);
        for (std::size_t f = 0; f < frames; ++f) {
            double energy = 0;
            for (std::size_t i = f * frame; i < (f + 1) * frame; ++i) {
                const double y = band.Step(samples[i]);
                energy += y * y;
            }
            const double ms = energy / static_cast<double>(frame);
            levels.push_back(ms > 0 ? std::max(kFloorDb, 10.0 * std::log10(ms)) : kFloorDb);
        }
    }
    Repeat best{0, std::numeric_limits<double>::max()};
    for (std::size_t shift = minShift; shift + minShift <= frames; ++shift) {
        double sum = 0;
        for (std::size_t b = 0; b < bands; ++b) {
            const double* row = &levels[b * frames];
            for (std::size_t f = 0; f < frames; ++f)
                sum += std::abs(row[f] - row[(f + shift) % frames]);
        }
        const double mean = sum / static_cast<double>(bands * frames);
        if (mean < best.differenceDb) best = {static_cast<double>(shift) * kFrameSeconds, mean};
    }
    return best;
}

}  // namespace sound
