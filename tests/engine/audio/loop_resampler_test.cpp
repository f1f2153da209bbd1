/*
 * Resamples loops whose right answer is known and measures the largest error. LoopedSine supplies
 * both the input and the expected output, since the same number of periods over more or fewer
 * frames is the same wave at another rate. A fault where the end meets the beginning therefore
 * shows as a plain difference. The last test goes through WAV bytes, encoding, converting, parsing
 * and decoding them, and checks which inputs give an empty result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/loop_resampler.h"
#include "engine/audio/wav_codec.h"

namespace {

// `cycles` whole periods of a sine over `frames` frames: a loop with no seam of its own.
std::vector<float> LoopedSine(std::size_t frames, double cycles, double amplitude, double phase = 0) {
    std::vector<float> s(frames);
    // Frame i has the phase 2π · cycles · i / frames, so with whole cycles the frame after the
    // last would equal the first. A fractional count would put a jump at the seam.
    for (std::size_t i = 0; i < frames; ++i)
        s[i] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * cycles * static_cast<double>(i) /
                                                        static_cast<double>(frames) +
                                                    phase));
    return s;
}

// Takes the worst sample, not the mean, so that a few bad ones at the seam are not averaged away.
// `got` must be at least as long as `want`, whose length bounds the loop.
double MaxError(const std::vector<float>& got, const std::vector<float>& want) {
    double worst = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<double>(got[i]) - want[i]));
    return worst;
}

TEST(LoopResamplerTest, ALoopKeepsItsWaveformAcrossTheSeamUpAndDown) {
    struct Case {
        int from, to;
        std::size_t frames;
        double cycles;  // over the loop: 500 Hz at 22,050 Hz, 1 kHz at 44,100 Hz
    };
    // 2205 frames at 22,050 Hz are 0.1 s, so 50 periods make 500 Hz. The third case has a ratio of
    // 320/147, where output frames mostly fall between input frames.
    const Case cases[] = {{22050, 44100, 2205, 50}, {44100, 22050, 4410, 100}, {22050, 48000, 2205, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        const auto out = engine::ResampleLoop(LoopedSine(c.frames, c.cycles, 0.8), 1, c.from, c.to);
        // Multiplying first keeps the integer division exact: 2205 · 48000 / 22050 is 4800, while
        // dividing the rates first would give 2 and 4410 frames.
        const std::size_t frames =
            c.frames * static_cast<std::size_t>(c.to) / static_cast<std::size_t>(c.from);
        ASSERT_EQ(out.size(), frames);
        // Padding the ends with silence, as SDL's converter does, is off by ~0.4 at the seam.
        EXPECT_LT(MaxError(out, LoopedSine(frames, c.cycles, 0.8)), 2e-3);
    }
}

TEST(LoopResamplerTest, ChannelsStayApart) {
    const std::size_t frames = 2205;
    // The channels differ in frequency, amplitude and phase, so swapping or mixing them gives a
    // large error.
    const auto left = LoopedSine(frames, 50, 0.5), right = LoopedSine(frames, 20, 0.7, 1.0);
    std::vector<float> stereo;
    for (std::size_t i = 0; i < frames; ++i) {
        stereo.push_back(left[i]);
        stereo.push_back(right[i]);
    }
    const auto out = engine::ResampleLoop(stereo, 2, 22050, 44100);
    // 2205 frames become 4410, with two samples in each: 8820.
    ASSERT_EQ(out.size(), 4 * frames);
    std::vector<float> outLeft, outRight;
    for (std::size_t i = 0; i < 2 * frames; ++i) {
        outLeft.push_back(out[2 * i]);
        outRight.push_back(out[2 * i + 1]);
    }
    EXPECT_LT(MaxError(outLeft, LoopedSine(2 * frames, 50, 0.5)), 2e-3);
    EXPECT_LT(MaxError(outRight, LoopedSine(2 * frames, 20, 0.7, 1.0)), 2e-3);
}

TEST(LoopResamplerTest, WavFilesAreConvertedOnlyFrom16BitPcmAtAnotherRate) {
    const auto sine = LoopedSine(2205, 50, 0.5);
    const auto converted = engine::ResampleWavLoop(engine::EncodeWav16(sine, 22050), 44100);
    engine::WavInfo info;
    std::string error;
    ASSERT_TRUE(engine::ParseWav(converted, info, error)) << error;
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_EQ(info.frameCount(), 4410u);
    // Storing 16-bit samples adds a rounding error of about 1/32768, far below the limit.
    EXPECT_LT(MaxError(engine::DecodePcm16(converted, info), LoopedSine(4410, 50, 0.5)), 2e-3);

    auto eightBit = engine::EncodeWav16(sine, 22050);
    // Byte 34 is the low byte of that field in a canonical header. The samples are untouched; the
    // header alone now claims 8 bits.
    eightBit[34] = 8;  // bits per sample
    const std::vector<std::uint8_t> text{'n', 'o', 'p', 'e'};
    EXPECT_TRUE(engine::ResampleWavLoop(eightBit, 44100).empty());
    EXPECT_TRUE(engine::ResampleWavLoop(text, 44100).empty());
    // A file already at the wanted rate also gives an empty result, not a copy, so empty means
    // "nothing was converted" and does not by itself mean an error.
    EXPECT_TRUE(engine::ResampleWavLoop(engine::EncodeWav16(sine, 44100), 44100).empty());
}

}  // namespace
