/*
 * Turns a dry mono signal into its reverberant tail, one sample per call. The constructor sizes
 * the delay lines for the sample rate, and Step then moves each of them on by one slot. Its output
 * therefore depends on the calls before it, so one Reverb serves one stream, fed in order.
 */
#include "tools/synth/reverb.h"

#include <algorithm>
#include <array>

#include "tools/synth/signal.h"

namespace sound {

namespace {
// Freeverb's delay lengths at 44.1 kHz, in samples, scaled to the rate in use.
constexpr std::array<int, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllPasses{556, 441, 341, 225};

std::vector<float> Buffer(int samplesAt44k, int rate) {
    // At 48000 Hz a length of 1116 becomes 1116 * 48000 / 44100 = 1214. At least one sample,
    // because Step reads a slot before it wraps the index.
    const auto n = static_cast<std::size_t>(std::max(1L, static_cast<long>(samplesAt44k) * rate / 44100));
    return std::vector<float>(n, 0.f);
}
}  // namespace

Reverb::Reverb(int rate, double size, double damping, double preDelay)
    : highPass_(Biquad::HighPass(220.0, 0.7, rate)), feedback_(0.7 + 0.28 * size), damping_(damping) {
    for (const int n : kCombs)
        combs_.push_back({Buffer(n, rate)});
    for (const int n : kAllPasses)
        allPasses_.push_back({Buffer(n, rate)});
    pre_.buffer.assign(std::max<std::size_t>(1, SampleCount(preDelay, rate)), 0.f);
}

double Reverb::Step(double x) {
    // Reading the slot before overwriting it makes the delay exactly the buffer's length.
    const double delayed = pre_.buffer[pre_.at];
    pre_.buffer[pre_.at] = static_cast<float>(highPass_.Step(x));
    pre_.at = (pre_.at + 1) % pre_.buffer.size();

    const double in = delayed * 0.03;
    double out = 0;
    for (Line& c : combs_) {
        const double y = c.buffer[c.at];
        c.store = y * (1.0 - damping_) + c.store * damping_;
        c.buffer[c.at] = static_cast<float>(in + c.store * feedback_);
        c.at = c.at + 1 == c.buffer.size() ? 0 : c.at + 1;
        out += y;
    }
    for (Line& a : allPasses_) {
        const double b = a.buffer[a.at];
        a.buffer[a.at] = static_cast<float>(out + b * 0.5);
        a.at = a.at + 1 == a.buffer.size() ? 0 : a.at + 1;
        out = b - out;
    }
    return out;
}

}  // namespace sound
