#pragma once
// A single tone that glides in pitch: the blips and falls of the game's sound effects.
#include "tools/synth/signal.h"

namespace sound {

struct GlideShape {
    double from = 440;      ///< Hz at the onset.
    double to = 440;        ///< Hz at the release (an exponential glide).
    double hold = 0.1;      ///< Seconds from the onset to the release.
    double attack = 0.003;  ///< s
    double release = 0.1;   ///< s, a half-cosine fade
    double decay = 0;       ///< Time constant of the fall while held, s (0: none).
    double triangle = 0;    ///< 0 a pure sine, 1 a triangle.
    double vibrato = 0;     ///< Depth in semitones at 5 Hz.
};

/// The tone of `shape` at `rate` Hz, peaking near 1.
Signal GlideTone(const GlideShape& shape, int rate);

}  // namespace sound
