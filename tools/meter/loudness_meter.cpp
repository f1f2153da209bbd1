/*
 * Rates a signal's loudness by filtering it, then averaging its squares over sliding windows.
 * Running sums of the weighted squares serve both the 400 ms blocks and the 3 s windows, so each
 * window costs one subtraction whatever its length. Averages are taken on mean squares and turned
 * into LUFS only for comparing and reporting, since decibel figures cannot be averaged as energy.
 */
#include "tools/meter/loudness_meter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/meter/biquad.h"

namespace sound {

namespace {

constexpr double kBlockSeconds = 0.4;
constexpr double kStepSeconds = 0.1;
constexpr double kShortTermSeconds = 3.0;
constexpr double kAbsoluteGate = -70.0;  // LUFS
constexpr double kRelativeGate = -10.0;  // LU under the ungated mean

// The two K-weighting stages from their analogue prototypes, so that any sample rate gets the
// response the standard tabulates at 48 kHz.
Biquad Shelf(int rate) {
    // The tangent warps the corner so that it lands on f0 at this rate. The resulting gain is 1 at
    // 0 Hz and vh, about 1.585 or +4 dB, at half the rate.
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {vh + vb * k / q + k * k, 2.0 * (k * k - vh), vh - vb * k / q + k * k, a0,
            2.0 * (k * k - 1.0),     1.0 - k / q + k * k};
}

Biquad HighPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // Divided by a0 in the constructor, the first three become 1, -2, 1, which sum to zero and so
    // remove a constant offset completely.
    return {a0, -2.0 * a0, a0, a0, 2.0 * (k * k - 1.0), 1.0 - k / q + k * k};
}

// The offset is the standard's calibration for K-weighted energy. Zero energy has no logarithm, so
// it gets the same -200 that stands for silence in the results.
double Lufs(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : -200.0;
}

// Mean squares of windows of `window` samples every `step` samples over the running sums `prefix`.
std::vector<double> Windows(const std::vector<double>& prefix, std::size_t window, std::size_t step) {
    std::vector<double> out;
    // The sums hold one entry more than the samples, with a leading 0, so prefix[end] -
    // prefix[start] covers start up to but not including end. A tail too short for a full window
    // is left out.
    const std::size_t count = prefix.size() - 1;
    for (std::size_t start = 0; window > 0 && start + window <= count; start += step)
        out.push_back((prefix[start + window] - prefix[start]) / static_cast<double>(window));
    return out;
}

}  // namespace

std::vector<double> KWeighted(std::span<const float> samples, int sampleRate) {
    Biquad shelf = Shelf(sampleRate), highPass = HighPass(sampleRate);
    std::vector<double> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = highPass.Step(shelf.Step(samples[i]));
    return out;
}

Loudness MeasureLoudness(std::span<const float> samples, int sampleRate) {
    Loudness result;
    if (samples.empty() || sampleRate <= 0) return result;
    const auto block = static_cast<std::size_t>(std::lround(kBlockSeconds * sampleRate));
    const auto step = static_cast<std::size_t>(std::lround(kStepSeconds * sampleRate));
    std::vector<double> weighted = KWeighted(samples, sampleRate);
    // A 100 ms sound with a mean square of 0.04 thus counts as 0.01 over the block, 6 dB less.
    if (weighted.size() < block) weighted.resize(block, 0.0);  // a short clip, then silence
    std::vector<double> prefix(weighted.size() + 1, 0.0);
    for (std::size_t i = 0; i < weighted.size(); ++i)
        prefix[i + 1] = prefix[i] + weighted[i] * weighted[i];

    const std::vector<double> blocks = Windows(prefix, block, step);
    double sum = 0;
    std::size_t kept = 0;
    for (const double ms : blocks) {
        result.momentaryMax = std::max(result.momentaryMax, Lufs(ms));
        if (Lufs(ms) > kAbsoluteGate) {
            sum += ms;
            ++kept;
        }
    }
    if (kept > 0) {
        // Example: blocks of 0.01 and 0.0001 (-20.7 and -40.7 LUFS) average 0.00505, or -23.7,
        // which puts the gate at -33.7; only the first block counts and the result is -20.7.
        const double gate = Lufs(sum / static_cast<double>(kept)) + kRelativeGate;
        double gatedSum = 0;
        std::size_t gated = 0;
        for (const double ms : blocks) {
            if (Lufs(ms) > kAbsoluteGate && Lufs(ms) > gate) {
                gatedSum += ms;
                ++gated;
            }
        }
        // The count is at least 1 here: the loudest block is never below the mean of those kept,
        // so it passes a gate 10 LU lower.
        result.integrated = Lufs(gatedSum / static_cast<double>(gated));
    }

    const auto shortWindow = static_cast<std::size_t>(std::lround(kShortTermSeconds * sampleRate));
    // A clip of 4.5 s gives two windows, from 0 s and 1 s. Padding reaches only 400 ms, so a clip
    // under 3 s gives none and keeps the -200 defaults.
    const std::vector<double> shortTerm = Windows(prefix, shortWindow, static_cast<std::size_t>(sampleRate));
    if (!shortTerm.empty()) {
        const auto [low, high] = std::minmax_element(shortTerm.begin(), shortTerm.end());
        result.shortTermMin = Lufs(*low);
        result.shortTermMax = Lufs(*high);
    }
    return result;
}

double ToDecibels(double amplitude) {
    return amplitude > 0 ? 20.0 * std::log10(amplitude) : -200.0;
}

// Undoes ToDecibels for positive amplitudes; -200 comes back as 1e-10, not 0.
double FromDecibels(double decibels) {
    return std::pow(10.0, decibels / 20.0);
}

}  // namespace sound
