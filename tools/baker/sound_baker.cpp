// Synthesises the game's sound effects and its music as 16-bit mono WAV files, so that the build
// needs no recorded audio. Usage: sound_baker [--report] <score file> <output directory>
//
// The effects are built in code (effect_clips.cpp); the music is played from a written score.
// Every clip is levelled to a loudness (ITU-R BS.1770) with its true peak under -1 dBTP: the music
// to about -16 LUFS, the effects above it where they must cut through.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/wav_codec.h"
#include "tools/baker/effect_clips.h"
#include "tools/meter/loudness_meter.h"
#include "tools/meter/peak_meter.h"
#include "tools/meter/repeat_meter.h"
#include "tools/score/music_renderer.h"
#include "tools/score/score_parser.h"
#include "tools/synth/leveller.h"

namespace {

// The music at 22,050 Hz mono: its content is mostly below 8 kHz, and half the rate halves the file
// the game ships and maps (4.2 MB for 96 s); the mixer converts it to its own rate as it loads it.
constexpr int kMusicRate = 22050;

struct EffectClip {
    const char* name;
    sound::Signal (*build)();
    double lufs;  // loudness of the file; the game plays effects at 0.35-0.6 and the music at 0.45
    bool limit;   // whether a limiter may hold its strikes (a few dB) so it reaches that loudness
};

// Loudness of a clip shorter than 400 ms is its energy over 400 ms (see loudness_meter.h). What
// plays over the music in a level is louder than the music; the interface's taps are quieter.
constexpr EffectClip kEffects[] = {
    {"bounce", sound::Bounce, -14.5, false}, {"score", sound::ScorePoint, -13, true},
    {"death", sound::Death, -14.5, true},    {"smash", sound::Smash, -14.5, true},
    {"click", sound::Click, -20, false},     {"tap", sound::Tap, -22, false},
    {"locked", sound::Locked, -20, false},   {"win", sound::Win, -13, true},
    {"record", sound::Record, -13, true},
};

constexpr double kMusicLufs = -16;
constexpr double kCeilingDb = -1;  // dBTP

struct Baker {
    std::filesystem::path dir;
    bool report = false;
    bool ok = true;

    void Write(const char* name, const sound::Signal& samples, int rate, double target,
               const sound::LevelResult& level) {
        const auto bytes = engine::EncodeWav16(samples, rate);
        const auto path = dir / (std::string(name) + ".wav");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "sound_baker: cannot write %s\n", path.string().c_str());
            ok = false;
            return;
        }
        if (level.peakBound)
            std::printf("sound_baker: %s stays %.1f LU under its loudness, held by its peaks\n", name,
                        target - level.lufs);
        if (report) {
            std::printf("%-8s %7.3f s %6d Hz  peak %6.2f dBFS  true peak %6.2f dBTP  %6.2f LUFS  %8zu bytes",
                        name, static_cast<double>(samples.size()) / rate, rate,
                        sound::ToDecibels(sound::SamplePeak(samples)), level.truePeakDb, level.lufs,
                        bytes.size());
            if (level.limited) std::printf("  (limited by up to %.1f dB)", level.reductionDb);
            std::printf("\n");
        }
    }
};

bool ReadFile(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    Baker baker;
    int arg = 1;
    if (arg < argc && std::string(argv[arg]) == "--report") {
        baker.report = true;
        ++arg;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: sound_baker [--report] <score file> <output directory>\n");
        return 2;
    }
    const std::filesystem::path scorePath = argv[arg];
    baker.dir = argv[arg + 1];

    std::string text, error;
    if (!ReadFile(scorePath, text)) {
        std::fprintf(stderr, "sound_baker: cannot read the score %s\n", scorePath.string().c_str());
        return 1;
    }
    const auto score = sound::ParseScore(text, error);
    if (!score) {
        std::fprintf(stderr, "sound_baker: %s: %s\n", scorePath.string().c_str(), error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(baker.dir, ec);
    if (ec) {
        std::fprintf(stderr, "sound_baker: cannot create %s: %s\n", baker.dir.string().c_str(),
                     ec.message().c_str());
        return 1;
    }

    for (const EffectClip& clip : kEffects) {
        sound::Signal samples = clip.build();
        const auto level = sound::Level(samples, sound::kEffectRate,
                                        {.lufs = clip.lufs, .ceilingDb = kCeilingDb, .limit = clip.limit});
        baker.Write(clip.name, samples, sound::kEffectRate, clip.lufs, level);
    }
    sound::Signal music = sound::RenderLoop(*score, kMusicRate);
    const auto level = sound::Level(
        music, kMusicRate, {.lufs = kMusicLufs, .ceilingDb = kCeilingDb, .limit = true, .loop = true});
    baker.Write("music", music, kMusicRate, kMusicLufs, level);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (baker.report) {
        std::printf("music: %d bars at %.0f bpm in %zu sections (", score->bars, score->tempo,
                    score->sections.size());
        for (std::size_t i = 0; i < score->sections.size(); ++i)
            std::printf("%s%s %d", i ? ", " : "", score->sections[i].name.c_str(), score->sections[i].bars);
        const auto repeat = sound::ClosestRepeat(music, kMusicRate, 2.0);
        std::printf(")\nclosest to repeating when shifted %.2f s: %.1f dB apart\nbaked in %.2f s\n",
                    repeat.shiftSeconds, repeat.differenceDb, seconds);
        // Each voice alone at the music's final gain: how the mix is balanced.
        for (std::size_t v = 0; v < score->voices.size(); ++v) {
            sound::Signal alone = sound::RenderLoop(*score, kMusicRate, v);
            sound::Scale(alone, sound::FromDecibels(level.gainDb));
            const auto loudness = sound::MeasureLoudness(alone, kMusicRate);
            std::printf("  %-8s %6.1f LUFS (loudest 3 s %6.1f)  peak %6.1f dBFS\n",
                        score->voices[v].name.c_str(), loudness.integrated, loudness.shortTermMax,
                        sound::ToDecibels(sound::SamplePeak(alone)));
        }
    }
    return baker.ok ? 0 : 1;
}
