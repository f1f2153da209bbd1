#include "tools/synth/fm_voice.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/envelope.h"

namespace sound {

Signal RenderFm(const FmShape& shape, const Note& note, int rate) {
    const double f = NoteFrequency(note.pitch);
    const double ring = shape.ring * std::pow(220.0 / f, 0.35);
    Envelope env({.attack = 0.002, .decay = ring, .sustain = 0, .release = shape.release}, rate, note.length);
    // A ringing note is cut once it is 60 dB down even if still held.
    const std::size_t count = std::min(env.length(), SampleCount(ring * 6.9 + 0.01, rate));
    Signal out(count);
    // The strike partial is left out where it would fold back past the Nyquist frequency.
    const bool strike = f * (shape.strikeHarmonic + 1) < 0.45 * rate;
    const double peakIndex = shape.indexStrike * (0.5 + 0.5 * note.velocity);
    const double indexFall = std::exp(-1.0 / (shape.indexFade * rate));
    const double strikeFall = std::exp(-1.0 / (shape.strikeFade * rate));
    const double step = f / rate;
    double above = peakIndex - shape.indexRest;
    double strikeLevel = shape.strikeLevel * note.velocity;
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double index = shape.indexRest + above;
        double v = SineTurns(phase + index / 6.283185307179586 * SineTurns(phase * shape.ratio));
        if (strike) v += strikeLevel * SineTurns(phase * shape.strikeHarmonic);
        out[i] = static_cast<float>(v * env.Next() * note.velocity);
        above *= indexFall;
        strikeLevel *= strikeFall;
        phase += step;  // unwrapped: a note lasts a few thousand turns at most
    }
    return out;
}

}  // namespace sound
