#pragma once
// Mono sample buffers and the helpers every voice and processor shares.
#include <cstddef>
#include <span>
#include <vector>

namespace sound {

/// Mono samples, nominally in [-1, 1].
using Signal = std::vector<float>;

/// Frequency of a MIDI note number (69 is A4 = 440 Hz; fractions are allowed), Hz.
double NoteFrequency(double midi);

/// Whole samples in `seconds` at `rate` Hz (rounded to the nearest).
std::size_t SampleCount(double seconds, int rate);

/// Adds `part` times `gain` into `out` from sample `start`. Samples past the end of `out` wrap to
/// its start when `wrap` (a loop's tails ring into its beginning), else they are dropped.
void MixInto(Signal& out, std::span<const float> part, std::size_t start, double gain, bool wrap);

/// Multiplies every sample by `gain`.
void Scale(Signal& signal, double gain);

/// Fades the last `seconds` of `signal` out along a half cosine, so it ends at zero.
void FadeOut(Signal& signal, double seconds, int rate);

/// sin(2π·turns), accurate to about 1e-5 and several times faster than std::sin.
inline double SineTurns(double turns) {
    double x = turns - static_cast<double>(static_cast<long long>(turns));  // (-1, 1)
    if (x < 0) x += 1.0;                                                    // [0, 1)
    // Fold onto [-1/4, 1/4] turn, where the odd Taylor series to x^11 is within 1e-5.
    if (x > 0.75) {
        x -= 1.0;
    } else if (x > 0.25) {
        x = 0.5 - x;
    }
    const double t = x * 6.283185307179586;
    const double t2 = t * t;
    return t * (1.0 + t2 * (-1.0 / 6 +
                            t2 * (1.0 / 120 + t2 * (-1.0 / 5040 + t2 * (1.0 / 362880 - t2 / 39916800)))));
}

}  // namespace sound
