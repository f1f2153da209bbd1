#include "engine/audio/loop_resampler.h"

#include <cmath>
#include <numbers>
#include <numeric>
#include <string>

#include "engine/audio/wav_codec.h"

namespace engine {

namespace {

constexpr int kReach = 16;        // input frames each side of an output frame
constexpr int kMaxPhases = 4096;  // distinct output positions between two input frames

}  // namespace

std::vector<float> ResampleLoop(std::span<const float> samples, int channels, int from, int to) {
    if (channels < 1 || from <= 0 || to <= 0) return {};
    const auto c = static_cast<std::size_t>(channels);
    const std::size_t frames = samples.size() / c;
    if (frames == 0) return {};
    if (from == to) return {samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(frames * c)};
    // Output frame j lies at input position j·from/to = j·step/phases exactly; its filter
    // weights depend only on j·step mod phases, so there are `phases` sets of them.
    const int divisor = std::gcd(from, to);
    const auto step = static_cast<std::uint64_t>(from / divisor);
    const auto phases = static_cast<std::uint64_t>(to / divisor);
    // Below the lower Nyquist frequency: the input's when going up, the output's when going down.
    const double cutoff = std::min(1.0, static_cast<double>(to) / from);
    std::vector<double> weights(phases * 2 * kReach);
    for (std::uint64_t p = 0; p < phases; ++p) {
        const double fraction = static_cast<double>(p) / static_cast<double>(phases);
        double sum = 0;
        for (int k = 0; k < 2 * kReach; ++k) {
            const double t = (k - kReach + 1) - fraction;  // input frame minus output position
            const double x = std::numbers::pi * t * cutoff;
            const double sinc = std::abs(x) < 1e-12 ? 1.0 : std::sin(x) / x;
            const double r = t / (kReach + 1);
            const double window =
                0.42 + 0.5 * std::cos(std::numbers::pi * r) + 0.08 * std::cos(2 * std::numbers::pi * r);
            weights[p * 2 * kReach + static_cast<std::size_t>(k)] = sinc * window;
            sum += sinc * window;
        }
        for (int k = 0; k < 2 * kReach; ++k)
            weights[p * 2 * kReach + static_cast<std::size_t>(k)] /= sum;  // unity gain at 0 Hz
    }
    const auto outFrames = static_cast<std::size_t>(
        std::llround(static_cast<double>(frames) * static_cast<double>(phases) / static_cast<double>(step)));
    std::vector<float> out(outFrames * c);
    for (std::size_t j = 0; j < outFrames; ++j) {
        const std::uint64_t position = j * step;
        const std::size_t base = static_cast<std::size_t>(position / phases) % frames;
        if (position % phases == 0) {  // on an input frame: the filter passes it through
            for (std::size_t ch = 0; ch < c; ++ch)
                out[j * c + ch] = samples[base * c + ch];
            continue;
        }
        const double* w = &weights[(position % phases) * 2 * kReach];
        for (std::size_t ch = 0; ch < c; ++ch) {
            double v = 0;
            // Frames base-15 .. base+16, wrapped round the loop.
            std::size_t at = (base + frames * (kReach / frames + 1) - (kReach - 1)) % frames;
            for (int k = 0; k < 2 * kReach; ++k) {
                v += w[k] * samples[at * c + ch];
                at = at + 1 == frames ? 0 : at + 1;
            }
            out[j * c + ch] = static_cast<float>(v);
        }
    }
    return out;
}

std::vector<std::uint8_t> ResampleWavLoop(std::span<const std::uint8_t> wav, int rate) {
    WavInfo info;
    std::string error;
    if (!ParseWav(wav, info, error) || info.isFloat || info.bitsPerSample != 16) return {};
    if (info.sampleRate == rate || rate <= 0) return {};
    if (rate / std::gcd(info.sampleRate, rate) > kMaxPhases) return {};
    const std::vector<float> samples = DecodePcm16(wav, info);
    if (samples.empty()) return {};
    const std::vector<float> converted = ResampleLoop(samples, info.channels, info.sampleRate, rate);
    return EncodeWav16(converted, rate, info.channels);
}

}  // namespace engine
