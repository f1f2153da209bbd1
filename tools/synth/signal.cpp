/*
 * Converts notes and seconds into the units synthesis works in, and mixes, scales and fades sample
 * buffers in place.
 */
#include "tools/synth/signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

double NoteFrequency(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

std::size_t SampleCount(double seconds, int rate) {
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * rate));
}

void MixInto(Signal& out, std::span<const float> part, std::size_t start, double gain, bool wrap) {
    if (out.empty()) return;
    const auto g = static_cast<float>(gain);
    for (std::size_t i = 0; i < part.size(); ++i) {
        std::size_t at = start + i;
        if (at >= out.size()) {
            if (!wrap) break;
            // The modulo lets a part longer than the buffer wrap more than once: with 100 samples,
            // index 250 lands on 50.
            at %= out.size();
        }
        out[at] += part[i] * g;
    }
}

void Scale(Signal& signal, double gain) {
    const auto g = static_cast<float>(gain);
    for (float& s : signal)
        s *= g;
}

void FadeOut(Signal& signal, double seconds, int rate) {
    const std::size_t fade = std::min(signal.size(), SampleCount(seconds, rate));
    for (std::size_t i = 0; i < fade; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(fade);
        // Counts back from the last sample: i = 0 gets 0.5 - 0.5 * cos(0) = 0, the middle of the
        // fade 0.5.
        signal[signal.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * x));
    }
}

}  // namespace sound
