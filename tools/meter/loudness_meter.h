#pragma once
// Loudness of a mono signal after ITU-R BS.1770-4: K-weighting (a high shelf near 1.7 kHz and a
// high-pass near 38 Hz), mean square over 400 ms blocks every 100 ms, an absolute gate at -70 LUFS
// and a relative gate 10 LU under the ungated mean. Figures are in LUFS (LKFS); a mono channel has
// weight 1.
//
// A sound effect is often shorter than one block: the signal is measured as if followed by silence
// up to 400 ms, so a short click is rated by its energy over one block, as a listener's ear sums it.
#include <span>
#include <vector>

namespace sound {

/// Loudness figures of one signal.
struct Loudness {
    double integrated = -200;    ///< Gated integrated loudness, LUFS (-200 for silence).
    double momentaryMax = -200;  ///< Loudest 400 ms block, LUFS.
    double shortTermMin = -200;  ///< Quietest 3 s window (1 s steps), LUFS; -200 if shorter than 3 s.
    double shortTermMax = -200;  ///< Loudest 3 s window, LUFS; -200 if shorter than 3 s.
};

/// The K-weighted copy of `samples` at `sampleRate` Hz (both filters, from rest).
std::vector<double> KWeighted(std::span<const float> samples, int sampleRate);

/// Measures `samples` at `sampleRate` Hz.
Loudness MeasureLoudness(std::span<const float> samples, int sampleRate);

/// Decibels of a linear amplitude ratio (-200 for zero).
double ToDecibels(double amplitude);

/// Linear amplitude ratio of `decibels`.
double FromDecibels(double decibels);

}  // namespace sound
