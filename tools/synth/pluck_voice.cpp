#include "tools/synth/pluck_voice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/meter/biquad.h"
#include "tools/synth/envelope.h"
#include "tools/synth/noise.h"

namespace sound {

Signal RenderPluck(const Note& note, int rate) {
    const double f = NoteFrequency(note.pitch);
    const double ringSeconds = 2.0 * std::pow(220.0 / f, 0.3);  // to -60 dB
    // The loop's averaging filter delays by half a sample; an all-pass supplies the fraction left.
    const double period = rate / f - 0.5;
    const auto length = static_cast<std::size_t>(std::max(2.0, std::floor(period)));
    const double fraction = period - static_cast<double>(length);
    const double allpass = (1.0 - fraction) / (1.0 + fraction);
    const double loss = std::pow(10.0, -3.0 / (f * ringSeconds));  // per pass, for -60 dB

    // Excitation: the shape of a string pulled aside (one arch of a sine, which carries the
    // fundamental) with some soft noise on it (the pick), without its mean (no thump of DC).
    std::vector<double> line(length);
    Noise noise(note.seed);
    OnePole soften(1500.0 + 5000.0 * note.velocity, rate);
    double mean = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double arch = SineTurns(0.5 * static_cast<double>(i) / static_cast<double>(length));
        line[i] = arch + 0.6 * soften.Step(noise.Next());
        mean += line[i];
    }
    mean /= static_cast<double>(length);
    for (double& s : line)
        s -= mean;

    Envelope env({.attack = 0.001, .release = 0.12}, rate, note.length);
    const std::size_t count = std::min(env.length(), SampleCount(ringSeconds + 0.05, rate));
    Signal out(count);
    OnePole tone(4500.0, rate);
    double previous = 0, apIn = 0, apOut = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double current = line[at];
        const double averaged = 0.5 * (current + previous) * loss;
        previous = current;
        // First-order all-pass: y = c·x + x[-1] - c·y[-1].
        const double shifted = allpass * averaged + apIn - allpass * apOut;
        apIn = averaged;
        apOut = shifted;
        line[at] = shifted;
        at = at + 1 == length ? 0 : at + 1;
        out[i] = static_cast<float>(tone.Step(current) * env.Next() * note.velocity);
    }
    return out;
}

}  // namespace sound
