/*
 * Turns a frequency, a quality and a sample rate into filter coefficients. The three biquad
 * designs share one angle calculation and leave the division by a0 to the constructor.
 */
#include "tools/meter/biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

namespace {
struct Angles {
    double cosw, alpha;
};
Angles AnglesOf(double hz, double q, int rate) {
    // The cap keeps w below pi, so alpha stays positive for a positive q: 30 kHz at a rate of 48
    // kHz is designed as 23.52 kHz.
    const double w = 2.0 * std::numbers::pi * std::min(hz, 0.49 * rate) / rate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}
}  // namespace

Biquad Biquad::LowPass(double hz, double q, int rate) {
    const auto [c, a] = AnglesOf(hz, q, rate);
    return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a};
}

Biquad Biquad::HighPass(double hz, double q, int rate) {
    const auto [c, a] = AnglesOf(hz, q, rate);
    return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a};
}

Biquad Biquad::BandPass(double hz, double q, int rate) {
    const auto [c, a] = AnglesOf(hz, q, rate);
    return {a, 0, -a, 1 + a, -2 * c, 1 - a};
}

OnePole::OnePole(double hz, int rate) : k_(1.0 - std::exp(-2.0 * std::numbers::pi * hz / rate)) {}

}  // namespace sound
