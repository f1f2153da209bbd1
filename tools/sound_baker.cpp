// Synthesises the game's sound effects and its music loop as 16-bit mono WAV files, so that the
// build needs no downloaded audio. Usage: sound_baker <output directory>
//
// Every sound is built from soft sine and triangle voices with smooth envelopes; the music is a
// I-V-vi-IV progression in C major (pad, arpeggio and bass) whose release tails wrap around the
// loop point, so it loops without a click.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/wav_codec.h"

namespace {

constexpr int kRate = 44100;  // samples per second
constexpr double kTau = 2.0 * std::numbers::pi;

using Buffer = std::vector<float>;

Buffer Silence(double seconds) {
    return Buffer(static_cast<std::size_t>(seconds * kRate), 0.f);
}

double Triangle(double phase) {
    const double x = phase / kTau - std::floor(phase / kTau);
    return 4.0 * std::abs(x - 0.5) - 1.0;
}

/// Frequency of a MIDI note number, Hz.
double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

struct Tone {
    double start = 0;       // seconds into the buffer
    double duration = 0.2;  // seconds until the release starts
    double freqFrom = 440;  // Hz at the start
    double freqTo = 440;    // Hz at the end (exponential glide)
    double gain = 0.5;
    double attack = 0.005;   // seconds
    double release = 0.08;   // seconds
    double decay = 0;        // exponential decay rate per second while held (0: sustain)
    double triangleMix = 0;  // 0 pure sine, 1 pure triangle
    double vibrato = 0;      // depth in semitones at 5 Hz
};

/// Adds one tone; samples past the end wrap to the start when `wrap` (seamless loops).
void AddTone(Buffer& out, const Tone& t, bool wrap = false) {
    const double total = t.duration + t.release;
    const auto count = static_cast<std::size_t>(total * kRate);
    const auto first = static_cast<std::size_t>(t.start * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double time = static_cast<double>(i) / kRate;
        const double glide = std::min(time / std::max(t.duration, 1e-3), 1.0);
        double freq = t.freqFrom * std::pow(t.freqTo / t.freqFrom, glide);
        if (t.vibrato > 0) freq *= std::pow(2.0, t.vibrato * std::sin(kTau * 5.0 * time) / 12.0);
        phase += kTau * freq / kRate;
        double env = time < t.attack ? time / t.attack : 1.0;
        if (t.decay > 0) env *= std::exp(-t.decay * time);
        if (time > t.duration) {
            // Raised-cosine release: no kink, so no click.
            const double r = (time - t.duration) / t.release;
            env *= 0.5 * (1.0 + std::cos(std::numbers::pi * std::min(r, 1.0)));
        }
        const double wave = (1.0 - t.triangleMix) * std::sin(phase) + t.triangleMix * Triangle(phase);
        std::size_t at = first + i;
        if (at >= out.size()) {
            if (!wrap || out.empty()) break;
            at %= out.size();
        }
        out[at] += static_cast<float>(wave * env * t.gain);
    }
}

/// Adds a soft noise burst (one-pole low-passed white noise, deterministic).
void AddNoise(Buffer& out, double start, double seconds, double gain, double smoothing, double decay) {
    std::uint32_t state = 0x1234567u;
    double lowpassed = 0;
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        lowpassed += (white - lowpassed) * smoothing;
        const double time = static_cast<double>(i) / kRate;
        const double env = std::min(time / 0.002, 1.0) * std::exp(-decay * time);
        out[first + i] += static_cast<float>(lowpassed * env * gain);
    }
}

void Normalize(Buffer& b, float peak) {
    float max = 0;
    for (const float s : b)
        max = std::max(max, std::abs(s));
    if (max <= 0) return;
    for (float& s : b)
        s *= peak / max;
}

Buffer Bounce() {
    Buffer b = Silence(0.22);
    AddTone(b, {.duration = 0.06,
                .freqFrom = 330,
                .freqTo = 620,
                .gain = 0.8,
                .attack = 0.003,
                .release = 0.14,
                .decay = 9});
    AddTone(b, {.duration = 0.06,
                .freqFrom = 660,
                .freqTo = 1240,
                .gain = 0.15,
                .attack = 0.003,
                .release = 0.1,
                .decay = 14});
    Normalize(b, 0.7f);
    return b;
}

Buffer Score() {
    // A rising major third and fifth, bell-like.
    Buffer b = Silence(0.5);
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        const double f = Midi(notes[i]);
        AddTone(b, {.start = 0.06 * i,
                    .duration = 0.05,
                    .freqFrom = f,
                    .freqTo = f,
                    .gain = 0.6,
                    .attack = 0.004,
                    .release = 0.3,
                    .decay = 6,
                    .triangleMix = 0.25});
        AddTone(b, {.start = 0.06 * i,
                    .duration = 0.04,
                    .freqFrom = 2 * f,
                    .freqTo = 2 * f,
                    .gain = 0.12,
                    .attack = 0.004,
                    .release = 0.15,
                    .decay = 10});
    }
    Normalize(b, 0.65f);
    return b;
}

Buffer Death() {
    // A soft minor fall: two triangle voices sliding down a fourth, then fading.
    Buffer b = Silence(0.9);
    AddTone(b, {.duration = 0.5,
                .freqFrom = Midi(64),
                .freqTo = Midi(52),
                .gain = 0.6,
                .attack = 0.01,
                .release = 0.35,
                .decay = 1.5,
                .triangleMix = 0.7,
                .vibrato = 0.15});
    AddTone(b, {.duration = 0.5,
                .freqFrom = Midi(67),
                .freqTo = Midi(55),
                .gain = 0.35,
                .attack = 0.01,
                .release = 0.35,
                .decay = 1.5,
                .triangleMix = 0.7,
                .vibrato = 0.15});
    AddTone(b, {.duration = 0.3,
                .freqFrom = 110,
                .freqTo = 70,
                .gain = 0.5,
                .attack = 0.005,
                .release = 0.3,
                .decay = 3});
    Normalize(b, 0.7f);
    return b;
}

Buffer Smash() {
    // A round low thump, a short soft crunch, and a bright chord on top.
    Buffer b = Silence(0.6);
    AddTone(b, {.duration = 0.08,
                .freqFrom = 160,
                .freqTo = 55,
                .gain = 0.9,
                .attack = 0.002,
                .release = 0.2,
                .decay = 8});
    AddNoise(b, 0.0, 0.25, 0.5, 0.18, 16);
    for (const int note : {84, 88, 91}) {
        const double f = Midi(note);
        AddTone(b, {.start = 0.02,
                    .duration = 0.05,
                    .freqFrom = f,
                    .freqTo = f,
                    .gain = 0.18,
                    .attack = 0.003,
                    .release = 0.35,
                    .decay = 7});
    }
    Normalize(b, 0.75f);
    return b;
}

Buffer Click() {
    Buffer b = Silence(0.07);
    AddTone(b, {.duration = 0.012,
                .freqFrom = 1500,
                .freqTo = 1100,
                .gain = 0.7,
                .attack = 0.001,
                .release = 0.04,
                .decay = 40});
    Normalize(b, 0.5f);
    return b;
}

Buffer Music() {
    constexpr double kBeat = 60.0 / 112.0;  // seconds per beat
    constexpr int kBeatsPerChord = 4;
    // C, G, Am, F as MIDI triads (root position around middle C).
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
    const int roots[4] = {48, 43, 45, 41};
    Buffer b = Silence(4 * kBeatsPerChord * kBeat);
    for (int c = 0; c < 4; ++c) {
        const double chordStart = c * kBeatsPerChord * kBeat;
        const double chordLength = kBeatsPerChord * kBeat;
        for (const int note : chords[c]) {
            const double f = Midi(note);
            AddTone(b,
                    {.start = chordStart,
                     .duration = chordLength - 0.1,
                     .freqFrom = f,
                     .freqTo = f,
                     .gain = 0.12,
                     .attack = 0.25,
                     .release = 0.4,
                     .vibrato = 0.05},
                    true);
        }
        // Eighth-note arpeggio up and down the chord, an octave higher.
        const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int step = 0; step < 8; ++step) {
            const int note = chords[c][pattern[step]] + 12;
            const double f = Midi(note);
            AddTone(b,
                    {.start = chordStart + step * kBeat / 2,
                     .duration = 0.06,
                     .freqFrom = f,
                     .freqTo = f,
                     .gain = 0.16,
                     .attack = 0.004,
                     .release = 0.22,
                     .decay = 5,
                     .triangleMix = 0.5},
                    true);
        }
        // Bass on beats one and three.
        for (const int beat : {0, 2}) {
            const double f = Midi(roots[c]);
            AddTone(b,
                    {.start = chordStart + beat * kBeat,
                     .duration = kBeat * 1.2,
                     .freqFrom = f,
                     .freqTo = f,
                     .gain = 0.3,
                     .attack = 0.01,
                     .release = 0.2,
                     .decay = 1.2,
                     .triangleMix = 0.3},
                    true);
        }
    }
    Normalize(b, 0.5f);
    return b;
}

bool Write(const std::filesystem::path& dir, const char* name, const Buffer& samples) {
    const auto bytes = engine::EncodeWav16(samples, kRate);
    const auto path = dir / (std::string(name) + ".wav");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "sound_baker: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_baker <output directory>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "sound_baker: cannot create %s: %s\n", dir.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    bool ok = true;
    ok &= Write(dir, "bounce", Bounce());
    ok &= Write(dir, "score", Score());
    ok &= Write(dir, "death", Death());
    ok &= Write(dir, "smash", Smash());
    ok &= Write(dir, "click", Click());
    ok &= Write(dir, "music", Music());
    return ok ? 0 : 1;
}
