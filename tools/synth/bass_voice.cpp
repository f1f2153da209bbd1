/*
 * Builds the note in one pass: three harmonics read from a single phase are summed, saturated and
 * then scaled by envelope and velocity.
 */
#include "tools/synth/bass_voice.h"

#include <cmath>

#include "tools/synth/envelope.h"

namespace sound {

Signal RenderBass(const Note& note, int rate) {
    const double f = NoteFrequency(note.pitch);
    Envelope env({.attack = 0.006, .decay = 0.7, .sustain = 0.55, .release = 0.09}, rate, note.length);
    Signal out(env.length());
    const double step = f / rate;
    const double drive = 1.3, norm = 1.0 / std::tanh(drive);
    double phase = 0;
    for (float& s : out) {
        const double v = SineTurns(phase) + 0.22 * SineTurns(2 * phase) + 0.07 * SineTurns(3 * phase);
        // Saturating before the envelope keeps the tone's colour steady while the note fades.
        s = static_cast<float>(std::tanh(drive * 0.8 * v) * norm * env.Next() * note.velocity);
        phase += step;
    }
    return out;
}

}  // namespace sound
