#include "tools/synth/limiter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace sound {

void Limit(Signal& signal, double ceiling, int rate, bool loop) {
    const std::size_t n = signal.size();
    if (n == 0 || ceiling <= 0) return;
    const std::size_t ahead = std::max<std::size_t>(1, SampleCount(0.002, rate));
    // A loop is limited with a second of itself on either side, so its ends see their neighbours.
    const std::size_t margin = loop ? std::min(n, static_cast<std::size_t>(rate)) : 0;
    const std::size_t total = n + 2 * margin;
    const auto sample = [&](std::size_t i) -> double {
        if (!loop) return i < n ? signal[i] : 0.0;
        return signal[(i + n - margin) % n];
    };

    // The gain each sample needs, then its minimum over the look-ahead (a monotone deque).
    std::vector<double> need(total + ahead, 1.0);
    for (std::size_t i = 0; i < total; ++i) {
        const double a = std::abs(sample(i));
        need[i] = a > ceiling ? ceiling / a : 1.0;
    }
    std::vector<double> gain(total);
    std::deque<std::size_t> window;
    std::size_t pushed = 0;
    for (std::size_t i = 0; i < total; ++i) {
        while (pushed <= i + ahead && pushed < need.size()) {
            while (!window.empty() && need[window.back()] >= need[pushed])
                window.pop_back();
            window.push_back(pushed++);
        }
        while (window.front() < i)
            window.pop_front();
        gain[i] = need[window.front()];
    }
    // Instant fall (the look-ahead already leads it), slow recovery, then a box average over the
    // look-ahead, which rounds the fall without letting any peak through.
    const double recover = 1.0 - std::exp(-1.0 / (0.1 * rate));
    double held = 1.0;
    for (double& g : gain) {
        held = std::min(g, held + (1.0 - held) * recover);
        g = held;
    }
    std::vector<double> smooth(total);
    double sum = 0;
    for (std::size_t i = 0; i < total; ++i) {
        sum += gain[i];
        if (i >= ahead) sum -= gain[i - ahead];
        smooth[i] = sum / static_cast<double>(std::min(i + 1, ahead));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double g = smooth[i + margin];
        signal[i] = static_cast<float>(std::clamp(sample(i + margin) * g, -ceiling, ceiling));
    }
}

}  // namespace sound
