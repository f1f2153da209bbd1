/*
 * Sums three detuned saws, averages them and passes the result through two low-passes in series
 * before the envelope. Each saw keeps its own phase and step, and the note's seed sets the
 * starting phases, so a note renders the same way each time.
 */
#include "tools/synth/pad_voice.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/meter/biquad.h"
#include "tools/synth/envelope.h"
#include "tools/synth/noise.h"

namespace sound {

namespace {

// The PolyBLEP correction that rounds a saw's jump over the sample on either side of it.
double Blep(double t, double dt) {
    // Just after the wrap, t = 0 gives -1, which cancels the saw's own -1 to leave 0; just before
    // it the correction nears +1 and cancels the top likewise.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

Signal RenderPad(const Note& note, int rate) {
    const double f = NoteFrequency(note.pitch);
    Envelope env({.attack = 0.6, .release = 1.1}, rate, note.length);
    Signal out(env.length());
    constexpr std::array<double, 3> kDetuneCents{-7.0, 0.0, 6.0};
    std::array<double, 3> phase{}, step{};
    Noise start(note.seed);
    for (std::size_t v = 0; v < phase.size(); ++v) {
        phase[v] = 0.5 * (start.Next() + 1.0);  // free-running voices: no common thump
        step[v] = f * std::pow(2.0, kDetuneCents[v] / 1200.0) / rate;
    }
    // The cutoff follows the pitch up to 280 Hz: a 110 Hz note gets 550 Hz here.
    Biquad lowPass = Biquad::LowPass(std::min(1400.0, 5.0 * f), 0.6, rate);
    Biquad lowPass2 = Biquad::LowPass(std::min(2400.0, 8.0 * f), 0.6, rate);
    for (float& s : out) {
        double v = 0;
        for (std::size_t k = 0; k < phase.size(); ++k) {
            v += 2.0 * phase[k] - 1.0 - Blep(phase[k], step[k]);
            phase[k] += step[k];
            // The saw formula and Blep() both need a phase in [0, 1).
            if (phase[k] >= 1.0) phase[k] -= 1.0;
        }
        s = static_cast<float>(lowPass2.Step(lowPass.Step(v / 3.0)) * env.Next() * note.velocity);
    }
    return out;
}

}  // namespace sound
