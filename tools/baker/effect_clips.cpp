#include "tools/baker/effect_clips.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "tools/meter/biquad.h"
#include "tools/synth/fm_voice.h"
#include "tools/synth/glide_tone.h"
#include "tools/synth/loop_processing.h"
#include "tools/synth/noise.h"
#include "tools/synth/reverb.h"
#include "tools/synth/voice.h"

namespace sound {

namespace {

constexpr int kRate = kEffectRate;

Signal Silence(double seconds) {
    return Signal(SampleCount(seconds, kRate), 0.f);
}

void Add(Signal& out, const Signal& part, double at, double gain) {
    MixInto(out, part, SampleCount(at, kRate), gain, false);
}

void AddNote(Signal& out, VoiceKind kind, double pitch, double at, double length, double velocity,
             double gain) {
    Add(out,
        RenderNote(kind,
                   {.pitch = pitch,
                    .length = length,
                    .velocity = velocity,
                    .seed = static_cast<std::uint32_t>(pitch * 977 + at * 7919) + 1},
                   kRate),
        at, gain);
}

// Filtered noise under a fast attack and an exponential fall.
Signal NoiseBurst(double seconds, Biquad filter, double fall, std::uint32_t seed) {
    Signal out = Silence(seconds);
    Noise noise(seed);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] =
            static_cast<float>(filter.Step(noise.Next()) * std::min(1.0, t / 0.001) * std::exp(-t / fall));
    }
    return out;
}

// The clip with a little of a small room after it, faded to silence at its end.
Signal WithRoom(const Signal& dry, double wet, double tailSeconds) {
    Reverb room(kRate, 0.55, 0.4, 0.012);
    Signal out =
        ProcessOnce(dry, SampleCount(tailSeconds, kRate), [&](double x) { return x + wet * room.Step(x); });
    FadeOut(out, std::min(0.15, tailSeconds), kRate);
    return out;
}

}  // namespace

Signal Bounce() {
    Signal b = Silence(0.22);
    Add(b,
        GlideTone({.from = 330, .to = 620, .hold = 0.06, .attack = 0.003, .release = 0.14, .decay = 0.11},
                  kRate),
        0, 0.8);
    Add(b,
        GlideTone({.from = 660, .to = 1240, .hold = 0.06, .attack = 0.003, .release = 0.1, .decay = 0.07},
                  kRate),
        0, 0.15);
    FadeOut(b, 0.01, kRate);
    return b;
}

Signal ScorePoint() {
    Signal b = Silence(0.45);
    const int notes[] = {74, 78, 81};  // D5 F#5 A5
    for (int i = 0; i < 3; ++i)
        AddNote(b, VoiceKind::Bell, notes[i], 0.055 * i, 0.06, 0.85, 0.6);
    return WithRoom(b, 0.25, 0.15);
}

Signal Death() {
    // Two triangle voices sliding down a fourth over a falling low sine.
    Signal b = Silence(0.9);
    const GlideShape fall{.from = NoteFrequency(64),
                          .to = NoteFrequency(52),
                          .hold = 0.5,
                          .attack = 0.01,
                          .release = 0.35,
                          .decay = 0.67,
                          .triangle = 0.7,
                          .vibrato = 0.15};
    Add(b, GlideTone(fall, kRate), 0, 0.6);
    GlideShape upper = fall;
    upper.from = NoteFrequency(67);
    upper.to = NoteFrequency(55);
    Add(b, GlideTone(upper, kRate), 0, 0.35);
    Add(b,
        GlideTone({.from = 110, .to = 70, .hold = 0.3, .attack = 0.005, .release = 0.3, .decay = 0.33},
                  kRate),
        0, 0.3);
    FadeOut(b, 0.02, kRate);
    return b;
}

Signal Smash() {
    Signal b = Silence(0.6);
    Add(b,
        GlideTone({.from = 160, .to = 55, .hold = 0.08, .attack = 0.002, .release = 0.2, .decay = 0.125},
                  kRate),
        0, 0.4);
    Add(b, NoiseBurst(0.25, Biquad::LowPass(2500, 0.7, kRate), 0.06, 0x51A5u), 0, 0.9);
    for (const int note : {86, 90, 93})  // D6 F#6 A6
        AddNote(b, VoiceKind::Bell, note, 0.02, 0.05, 0.7, 0.3);
    FadeOut(b, 0.05, kRate);
    return b;
}

Signal Click() {
    Signal b = Silence(0.07);
    Add(b,
        GlideTone({.from = 1500, .to = 1100, .hold = 0.012, .attack = 0.001, .release = 0.04, .decay = 0.025},
                  kRate),
        0, 0.7);
    FadeOut(b, 0.005, kRate);
    return b;
}

Signal Tap() {
    // A marimba-like bar: a fundamental and its first overtone (2.76 times higher on a free bar),
    // both damped within tens of milliseconds, and a faint tick of the mallet.
    Signal b = Silence(0.08);
    const double f = NoteFrequency(86);  // D6
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double rise = std::min(1.0, t / 0.0008);
        b[i] = static_cast<float>(rise * (SineTurns(f * t) * std::exp(-t / 0.016) +
                                          0.3 * SineTurns(2.76 * f * t) * std::exp(-t / 0.005)));
    }
    Add(b, NoiseBurst(0.01, Biquad::BandPass(4000, 0.8, kRate), 0.0015, 0x7A9u), 0, 0.15);
    FadeOut(b, 0.02, kRate);
    return b;
}

Signal Locked() {
    // Two muffled knocks a minor third apart, the second lower: a gentle "no".
    Signal b = Silence(0.3);
    const double pitches[] = {NoteFrequency(55), NoteFrequency(52)};  // G3, E3
    for (int k = 0; k < 2; ++k) {
        Signal knock = GlideTone({.from = pitches[k] * 1.06,
                                  .to = pitches[k],
                                  .hold = 0.03,
                                  .attack = 0.002,
                                  .release = 0.07,
                                  .decay = 0.04,
                                  .triangle = 0.6},
                                 kRate);
        Biquad muffle = Biquad::LowPass(900, 0.7, kRate);
        for (float& s : knock)
            s = static_cast<float>(muffle.Step(s));
        Add(b, knock, 0.11 * k, k == 0 ? 0.9 : 1.0);
    }
    FadeOut(b, 0.03, kRate);
    return b;
}

Signal Win() {
    // D5 F#5 A5 up to a held D6, doubled by a pluck an octave down, over a swelling D major chord
    // with a light shaker roll into the landing.
    Signal b = Silence(1.25);
    const int melody[] = {74, 78, 81, 86};
    for (int i = 0; i < 4; ++i) {
        const double at = 0.11 * i;
        const bool last = i == 3;
        AddNote(b, VoiceKind::Bell, melody[i], at, last ? 0.6 : 0.1, last ? 0.95 : 0.8, 0.5);
        AddNote(b, VoiceKind::Pluck, melody[i] - 12, at, last ? 0.6 : 0.1, 0.7, 0.35);
    }
    for (const int note : {62, 66, 69, 74})  // D4 F#4 A4 D5
        AddNote(b, VoiceKind::ElectricPiano, note, 0.33, 0.55, 0.6, 0.18);
    AddNote(b, VoiceKind::Bass, 50, 0.33, 0.5, 0.7, 0.3);
    for (int i = 0; i < 4; ++i)
        AddNote(b, VoiceKind::Shaker, 60, 0.055 * i + 0.11, 0.05, 0.4 + 0.15 * i, 0.25);
    return WithRoom(b, 0.35, 0.3);
}

Signal Record() {
    // A fast A5 D6 F#6 A6 run, then the chord struck together with glints an octave above.
    Signal b = Silence(0.85);
    const int run[] = {81, 86, 90, 93};
    for (int i = 0; i < 4; ++i)
        AddNote(b, VoiceKind::Bell, run[i], 0.05 * i, 0.08, 0.85, 0.4);
    for (const int note : {74, 78, 81, 86})
        AddNote(b, VoiceKind::ElectricPiano, note, 0.2, 0.45, 0.8, 0.2);
    for (int i = 0; i < 3; ++i) {
        const double f = NoteFrequency(98 + 4 * (i % 2));  // D7, F#7: a twinkle
        Add(b,
            GlideTone({.from = f, .to = f, .hold = 0.02, .attack = 0.001, .release = 0.12, .decay = 0.04},
                      kRate),
            0.22 + 0.07 * i, 0.12);
    }
    AddNote(b, VoiceKind::Hat, 60, 0.2, 0.05, 0.8, 0.1);
    return WithRoom(b, 0.4, 0.3);
}

}  // namespace sound
