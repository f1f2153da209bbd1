#pragma once
// Sample peak and true peak (the peak of the signal between its samples, which a converter or a
// resampler reproduces: estimated on a 4× oversampled copy, as ITU-R BS.1770-4 Annex 2 asks).
#include <span>

namespace sound {

/// Largest absolute sample value.
double SamplePeak(std::span<const float> samples);

/// Largest absolute value of the 4× oversampled signal (at least the sample peak).
double TruePeak(std::span<const float> samples);

}  // namespace sound
