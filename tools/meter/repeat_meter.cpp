#include "tools/meter/repeat_meter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/meter/biquad.h"

namespace sound {

namespace {
constexpr double kHopSeconds = 0.01;    // shifts are tried in these steps
constexpr std::size_t kWindowHops = 5;  // levels are taken over 50 ms
constexpr double kFloorDb = -90;        // quieter bands count as this, so silence matches silence
}  // namespace

Repeat ClosestRepeat(std::span<const float> samples, int rate, double minShiftSeconds) {
    const auto hop = static_cast<std::size_t>(std::lround(kHopSeconds * rate));
    const std::size_t hops = hop == 0 ? 0 : samples.size() / hop;
    const auto minShift = static_cast<std::size_t>(std::ceil(minShiftSeconds / kHopSeconds));
    if (hops < kWindowHops || 2 * minShift > hops) return {};

    // Band levels over 50 ms windows starting every 10 ms, dB: levels[band * hops + hop].
    std::vector<double> levels, energy(hops);
    std::size_t bands = 0;
    for (double hz = 125; hz < 0.4 * rate; hz *= 2, ++bands) {
        Biquad band = Biquad::BandPass(hz, 1.4, rate);
        for (std::size_t h = 0; h < hops; ++h) {
            energy[h] = 0;
            for (std::size_t i = h * hop; i < (h + 1) * hop; ++i) {
                const double y = band.Step(samples[i]);
                energy[h] += y * y;
            }
        }
        for (std::size_t h = 0; h < hops; ++h) {
            double sum = 0;
            for (std::size_t k = 0; k < kWindowHops; ++k)
                sum += energy[(h + k) % hops];
            const double ms = sum / static_cast<double>(kWindowHops * hop);
            levels.push_back(ms > 0 ? std::max(kFloorDb, 10.0 * std::log10(ms)) : kFloorDb);
        }
    }
    // A true repeat lies within half a hop of some tried shift, so its windows still overlap by 90%.
    // Windows are compared every 50 ms (no two compared ones overlap).
    Repeat best{0, std::numeric_limits<double>::max()};
    for (std::size_t shift = minShift; shift + minShift <= hops; ++shift) {
        double sum = 0;
        std::size_t count = 0;
        for (std::size_t b = 0; b < bands; ++b) {
            const double* row = &levels[b * hops];
            for (std::size_t h = 0; h < hops; h += kWindowHops, ++count)
                sum += std::abs(row[h] - row[(h + shift) % hops]);
        }
        const double mean = sum / static_cast<double>(count);
        if (mean < best.differenceDb) best = {static_cast<double>(shift * hop) / rate, mean};
    }
    return best;
}

}  // namespace sound
