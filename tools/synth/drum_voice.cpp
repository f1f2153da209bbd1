/*
 * Renders each hit from a recipe with a fixed duration, so the note supplies only its velocity and
 * noise seed. The kick is built on its own, while the other kinds share one noise routine with
 * different filters and times. The snap then adds a sine to what that routine returned.
 */
#include "tools/synth/drum_voice.h"

#include <algorithm>
#include <cmath>

#include "tools/meter/biquad.h"
#include "tools/synth/noise.h"

namespace sound {

namespace {

Signal Kick(const Note& note, int rate) {
    Signal out(SampleCount(0.42, rate));
    Noise noise(note.seed);
    OnePole clickTone(3000.0, rate);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The pitch starts at 161 Hz and nears 46 Hz; after 32 ms it is about 88 Hz.
        const double f = 46.0 + 115.0 * std::exp(-t / 0.032);
        // Summing f / rate keeps the phase continuous while f changes, which f * t would not.
        phase += f / rate;
        const double attack = std::min(1.0, t / 0.0015);
        double v = SineTurns(phase) * std::exp(-t / 0.16) * attack;
        v += 0.12 * clickTone.Step(noise.Next()) * std::exp(-t / 0.004);  // the beater
        out[i] = static_cast<float>(v * note.velocity);
    }
    // At 0.42 s the body has only fallen to about 0.07, so without a fade the clip would end in a
    // step.
    FadeOut(out, 0.05, rate);
    return out;
}

// Filtered noise under an attack and an exponential fall.
Signal NoiseHit(const Note& note, int rate, Biquad filter, double attack, double fall, double seconds) {
    Signal out(SampleCount(seconds, rate));
    Noise noise(note.seed);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // A half-cosine rise from 0 to 1; an attack of 0 skips the division.
        const double rise = t < attack ? 0.5 - 0.5 * std::cos(3.141592653589793 * t / attack) : 1.0;
        out[i] =
            static_cast<float>(2.0 * filter.Step(noise.Next()) * rise * std::exp(-t / fall) * note.velocity);
    }
    FadeOut(out, 0.02, rate);
    return out;
}

Signal Snap(const Note& note, int rate) {
    Signal out = NoiseHit(note, rate, Biquad::BandPass(1800.0, 0.9, rate), 0.001, 0.045, 0.25);
    // The knock of the stick: a short low sine under the noise.
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The pitch is constant here, so time alone gives the phase.
        const double t = static_cast<double>(i) / rate;
        out[i] += static_cast<float>(0.35 * SineTurns(290.0 * t) * std::exp(-t / 0.025) *
                                     std::min(1.0, t / 0.001) * note.velocity);
    }
    return out;
}

}  // namespace

Signal RenderDrum(VoiceKind kind, const Note& note, int rate) {
    switch (kind) {
        case VoiceKind::Kick:
            return Kick(note, rate);
        case VoiceKind::Snap:
            return Snap(note, rate);
        case VoiceKind::Hat:
            return NoiseHit(note, rate, Biquad::HighPass(7000.0, 0.7, rate), 0.0005, 0.028, 0.16);
        case VoiceKind::Shaker:
            return NoiseHit(note, rate, Biquad::BandPass(6000.0, 1.2, rate), 0.012, 0.035, 0.16);
        // Kinds that are not drums yield an empty signal.
        default:
            return {};
    }
}

}  // namespace sound
