/*
 * Accumulates phase from a frequency recomputed at each sample, then shapes a sine and triangle
 * mix with the envelope.
 */
#include "tools/synth/glide_tone.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/envelope.h"

namespace sound {

Signal GlideTone(const GlideShape& shape, int rate) {
    Envelope env({.attack = shape.attack, .decay = shape.decay, .sustain = 0, .release = shape.release}, rate,
                 shape.hold);
    Signal out(env.length());
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Reaches 1 at the release and stays there; the floor avoids dividing by a zero hold.
        const double glide = std::min(t / std::max(shape.hold, 1e-3), 1.0);
        // Equal times give equal ratios: from 220 to 880 Hz, halfway is 440.
        double f = shape.from * std::pow(shape.to / shape.from, glide);
        if (shape.vibrato > 0) f *= std::pow(2.0, shape.vibrato * SineTurns(5.0 * t) / 12.0);
        phase += f / rate;
        const double x = phase - std::floor(phase);
        // Runs from 1 at x = 0 to -1 at x = 0.5 and back.
        const double triangle = 4.0 * std::abs(x - 0.5) - 1.0;
        const double wave = (1.0 - shape.triangle) * SineTurns(phase) + shape.triangle * triangle;
        out[i] = static_cast<float>(wave * env.Next());
    }
    return out;
}

}  // namespace sound
