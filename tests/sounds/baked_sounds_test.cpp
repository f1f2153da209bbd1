#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/loop_resampler.h"
#include "engine/audio/wav_codec.h"
#include "tools/meter/loop_seam.h"
#include "tools/meter/loudness_meter.h"
#include "tools/meter/peak_meter.h"
#include "tools/meter/repeat_meter.h"

namespace {

// What each baked clip must measure. Loudness is integrated (ITU-R BS.1770, a clip shorter than
// 400 ms rated over 400 ms); `overMusic` marks the clips that play over the music in a level and
// must stand at least 1 LU above it.
struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
    int rate;
    double minLufs, maxLufs;
    bool overMusic;
};

constexpr Expected kClips[] = {
    {"bounce", 0.1, 0.5, 44100, -17, -13, true},    {"score", 0.2, 1.0, 44100, -15, -11, true},
    {"death", 0.4, 1.5, 44100, -16.5, -12.5, true}, {"smash", 0.2, 1.0, 44100, -16.5, -12.5, true},
    {"click", 0.02, 0.2, 44100, -23, -17, false},   {"tap", 0.02, 0.2, 44100, -24, -18, false},
    {"locked", 0.1, 0.5, 44100, -23, -17, false},   {"win", 0.8, 2.0, 44100, -15, -11, true},
    {"record", 0.6, 1.6, 44100, -15, -11, true},    {"music", 90, 150, 22050, -17.5, -14.5, false},
};

constexpr double kPeakLimitDb = -0.5;

struct Clip {
    engine::WavInfo info;
    std::vector<float> samples;
};

// The baked file of `name`, decoded; fails the test when it is missing or not 16-bit mono PCM.
Clip Read(const std::string& name) {
    const auto path = std::filesystem::path(RINGFALL_SOUND_DIR) / (name + ".wav");
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    Clip clip;
    std::string error;
    EXPECT_TRUE(engine::ParseWav(bytes, clip.info, error)) << path << ": " << error;
    EXPECT_EQ(clip.info.channels, 1) << path;
    clip.samples = engine::DecodePcm16(bytes, clip.info);
    EXPECT_FALSE(clip.samples.empty()) << path << " has no 16-bit samples";
    return clip;
}

double RmsDb(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return sound::ToDecibels(std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, to - from))));
}

TEST(BakedSoundsTest, EveryBakedClipHasItsFigures) {
    std::vector<std::string> baked;
    std::stringstream names(RINGFALL_SOUND_NAMES);
    for (std::string name; std::getline(names, name, ',');)
        baked.push_back(name);
    std::vector<std::string> listed;
    for (const Expected& e : kClips)
        listed.push_back(e.name);
    std::sort(baked.begin(), baked.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(baked, listed);
}

TEST(BakedSoundsTest, LengthPeaksAndLoudnessAreInTheirRanges) {
    std::map<std::string, double> lufs;
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.name);
        const Clip clip = Read(e.name);
        if (clip.samples.empty()) continue;
        EXPECT_EQ(clip.info.sampleRate, e.rate);
        const double seconds = static_cast<double>(clip.samples.size()) / clip.info.sampleRate;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);
        EXPECT_LE(sound::ToDecibels(sound::SamplePeak(clip.samples)), kPeakLimitDb);
        EXPECT_LE(sound::ToDecibels(sound::TruePeak(clip.samples)), kPeakLimitDb);
        const double loudness = sound::MeasureLoudness(clip.samples, clip.info.sampleRate).integrated;
        EXPECT_GE(loudness, e.minLufs);
        EXPECT_LE(loudness, e.maxLufs);
        lufs[e.name] = loudness;
    }
    for (const Expected& e : kClips) {
        if (e.overMusic) {
            EXPECT_GE(lufs[e.name], lufs["music"] + 1.0) << e.name << " under the music";
        }
    }
}

TEST(BakedSoundsTest, EffectsStartAndEndInSilence) {
    // A one-shot that starts or stops on a non-zero sample clicks.
    for (const Expected& e : kClips) {
        if (std::string(e.name) == "music") continue;
        SCOPED_TRACE(e.name);
        const Clip clip = Read(e.name);
        if (clip.samples.size() < 100) continue;
        const auto ms = static_cast<std::size_t>(clip.info.sampleRate / 1000);
        EXPECT_LT(std::abs(clip.samples.front()), 0.01f);
        EXPECT_LT(RmsDb(clip.samples, clip.samples.size() - ms, clip.samples.size()), -60.0);
    }
}

TEST(BakedSoundsTest, TheMusicLoopsWithoutASeamAndNeverRepeatsWithinItself) {
    const Clip music = Read("music");
    ASSERT_FALSE(music.samples.empty());
    const int rate = music.info.sampleRate;

    const auto seam = sound::MeasureLoopSeam(music.samples);
    EXPECT_LE(seam.step, seam.stepPercentile);
    EXPECT_LE(seam.bend, seam.bendPercentile);
    // As the mixer plays it: converted to 44.1 kHz, as a loop.
    const auto converted = engine::ResampleLoop(music.samples, 1, rate, 44100);
    const auto playedSeam = sound::MeasureLoopSeam(converted);
    EXPECT_LE(playedSeam.step, playedSeam.stepPercentile);
    EXPECT_LE(playedSeam.bend, playedSeam.bendPercentile);

    // No stretch comes back as it was: a shorter loop repeated would match itself to ~0 dB.
    const auto repeat = sound::ClosestRepeat(music.samples, rate, 2.0);
    EXPECT_GT(repeat.differenceDb, 1.0) << "repeats after " << repeat.shiftSeconds << " s";

    // Steady enough to sit under the game: no 3 s window drops out or jumps up.
    const auto loudness = sound::MeasureLoudness(music.samples, rate);
    EXPECT_GT(loudness.shortTermMin, -26.0);
    EXPECT_LT(loudness.shortTermMax, -12.0);
}

}  // namespace
