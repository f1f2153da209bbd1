#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tools/meter/loop_seam.h"
#include "tools/meter/loudness_meter.h"
#include "tools/meter/peak_meter.h"
#include "tools/meter/repeat_meter.h"

namespace {

std::vector<float> Sine(double hz, double amplitude, double seconds, int rate, double phase = 0) {
    std::vector<float> s(static_cast<std::size_t>(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate + phase));
    return s;
}

std::vector<float> Then(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LoudnessMeterTest, ReadsTheStandardsCalibrationToneAtEveryRate) {
    // A 997 Hz sine at -20 dBFS reads -23.0 LUFS (a full-scale one reads -3.01).
    for (const int rate : {22050, 44100, 48000}) {
        SCOPED_TRACE(rate);
        EXPECT_NEAR(sound::MeasureLoudness(Sine(997, 0.1, 5, rate), rate).integrated, -23.0, 0.1);
    }
}

TEST(LoudnessMeterTest, GatesSilenceAndQuietPassagesAndWeightsHighs) {
    const int rate = 48000;
    struct Case {
        const char* label;
        std::vector<float> signal;
        double lufs;
    };
    const Case cases[] = {
        // The absolute gate leaves silence out, the relative gate a passage 20 dB down (the blocks
        // across the change still count).
        {"then silence", Then(Sine(997, 0.1, 5, rate), std::vector<float>(5 * rate, 0.f)), -23.0},
        {"then quiet", Then(Sine(997, 0.1, 5, rate), Sine(997, 0.01, 5, rate)), -23.0},
        // A clip shorter than a block is its energy over 400 ms: a quarter of it, -6 dB.
        {"100 ms", Sine(997, 0.1, 0.1, rate), -29.0},
        // The K-weighting's shelf lifts highs: 6 kHz by 3.3 dB more than 1 kHz.
        {"6 kHz", Sine(6000, 0.1, 5, rate), -19.67},
        {"silence", std::vector<float>(rate, 0.f), -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NEAR(sound::MeasureLoudness(c.signal, rate).integrated, c.lufs, 0.2);
    }
}

TEST(PeakMeterTest, TruePeakFindsThePeaksBetweenSamples) {
    // A quarter-rate sine sampled 45° off its crests: every sample is at 0.707 of its peak.
    const auto s = Sine(11025, 0.5, 1, 44100, std::numbers::pi / 4);
    EXPECT_NEAR(sound::SamplePeak(s), 0.5 * std::sqrt(0.5), 1e-3);
    EXPECT_NEAR(sound::ToDecibels(sound::TruePeak(s)), sound::ToDecibels(0.5), 0.3);
}

TEST(LoopSeamTest, AWholeNumberOfCyclesJoinsAndACutCycleDoesNot) {
    const auto whole = sound::MeasureLoopSeam(Sine(441, 0.5, 1, 44100, 0.7));
    EXPECT_LE(whole.step, whole.stepPercentile);
    EXPECT_LE(whole.bend, whole.bendPercentile);
    const auto cut =
        sound::MeasureLoopSeam(Sine(441, 0.5, 44150.0 / 44100, 44100, 0.7));  // half a cycle more
    EXPECT_GT(cut.step, 10 * cut.stepPercentile);
}

TEST(RepeatMeterTest, FindsALoopPlayedSeveralTimesAndNothingInChangingMusic) {
    const int rate = 22050;
    // A tune of random notes and levels, 0.25 s each, from a fixed seed.
    std::uint32_t state = 12345;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    };
    std::vector<float> changing;
    for (int n = 0; n < 160; ++n)
        changing = Then(changing, Sine(200 + 2000 * next(), 0.05 + 0.3 * next(), 0.25, rate));
    std::vector<float> tiled;
    const std::vector<float> bar(changing.begin(), changing.begin() + 5 * rate);
    for (int k = 0; k < 8; ++k)
        tiled = Then(tiled, bar);

    const auto found = sound::ClosestRepeat(tiled, rate, 2.0);
    EXPECT_NEAR(found.shiftSeconds, 5.0, 0.011);
    EXPECT_LT(found.differenceDb, 0.1);
    EXPECT_GT(sound::ClosestRepeat(changing, rate, 2.0).differenceDb, 3.0);
}

}  // namespace
