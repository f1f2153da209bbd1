#pragma once
// Brings a clip to a loudness with its true peak under a ceiling.
#include "tools/synth/signal.h"

namespace sound {

/// What a clip should be brought to.
struct LevelTarget {
    double lufs = -16;      ///< Integrated loudness wanted.
    double ceilingDb = -1;  ///< True peak allowed, dBTP.
    bool limit = false;     ///< Whether a limiter may hold the peaks (else the gain gives way).
    bool loop = false;      ///< Whether the clip repeats (the limiter then sees across its seam).
};

/// The figures of a levelled clip.
struct LevelResult {
    double gainDb = 0;   ///< Gain applied overall, limiter aside.
    double lufs = -200;  ///< Integrated loudness reached.
    double truePeakDb = -200;
    bool limited = false;    ///< The limiter held some peaks.
    double reductionDb = 0;  ///< The most the limiter took off a peak, dB.
    bool peakBound =
        false;  ///< The ceiling, not the loudness, set the gain (the clip is quieter than asked).
};

/// Scales `signal` at `rate` Hz to `target`.
LevelResult Level(Signal& signal, int rate, const LevelTarget& target);

}  // namespace sound
