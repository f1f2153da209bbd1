#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/score/music_renderer.h"
#include "tools/score/score_parser.h"

namespace {

sound::Score Parse(const std::string& text) {
    std::string error;
    auto score = sound::ParseScore(text, error);
    EXPECT_TRUE(score.has_value()) << error;
    return score ? *score : sound::Score{};
}

TEST(MusicRendererTest, ALoopIsWhatTheMusicSoundsLikeTheSecondTimeRound) {
    // Notes ringing past the end (the last one is held to it) and sends to the room and the echo:
    // all of it must ring on into the start, as it would when played twice in a row.
    const std::string header = R"(
tempo 120
echo 0.75 0.5
voice lead bell gain -6 reverb 0.5 echo 0.4
voice keys epiano gain -10 reverb 0.3
voice bass bass gain -8
)";
    const std::string section = R"(
section a 2
lead | C5 E5 G5 C6 | A5 - - - |
keys | C4+E4+G4 - - - | A3+C4+E4 - - - |
bass | C2 - G2 - | A1 - - - |
)";
    const int rate = 22050;
    const sound::Signal once = sound::RenderLoop(Parse(header + section), rate);
    const sound::Signal twice = sound::RenderLoop(Parse(header + section + section), rate);
    ASSERT_EQ(twice.size(), 2 * once.size());
    double worst = 0, peak = 0;
    for (std::size_t i = 0; i < once.size(); ++i) {
        worst = std::max(worst, static_cast<double>(std::abs(once[i] - twice[once.size() + i])));
        peak = std::max(peak, static_cast<double>(std::abs(once[i])));
    }
    EXPECT_GT(peak, 0.05);
    EXPECT_LT(worst, 1e-4) << "peak " << peak;
}

TEST(MusicRendererTest, ASoloVoicePlaysAloneAndTheVoicesAddUp) {
    const sound::Score score = Parse(R"(
tempo 120
voice a bell
voice b bass
section s 1
a | C5 E5 |
b | C2 - |
)");
    const int rate = 22050;
    const auto all = sound::RenderLoop(score, rate);
    const auto a = sound::RenderLoop(score, rate, 0), b = sound::RenderLoop(score, rate, 1);
    double worst = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        worst = std::max(worst, static_cast<double>(std::abs(all[i] - a[i] - b[i])));
    EXPECT_LT(worst, 1e-5);
    EXPECT_GT(*std::max_element(a.begin(), a.end()), 0.05f);
}

}  // namespace
