#pragma once
// Sample-rate conversion of a clip as a loop. SDL's converter pads a clip's ends with silence, so
// a looping clip at another rate than the mixer's would dip at its seam (a click each time round);
// here the samples before the start are the end's and those after the end the start's. A one-shot
// clip starts and ends in silence, so for it the two conventions agree.
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// `wav` (16-bit PCM, any channel count) at `rate` Hz as a 16-bit PCM WAV file, resampled as a
/// loop with a windowed-sinc filter. Empty when `wav` is not 16-bit PCM or cannot be read, or when
/// the two rates share too small a divisor for an exact filter table (SDL's converter is used then).
std::vector<std::uint8_t> ResampleWavLoop(std::span<const std::uint8_t> wav, int rate);

/// Interleaved `samples` with `channels` channels from `from` Hz to `to` Hz as a loop: the output
/// has round(frames · to / from) frames.
std::vector<float> ResampleLoop(std::span<const float> samples, int channels, int from, int to);

}  // namespace engine
