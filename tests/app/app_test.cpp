// The executable from the outside: the demo a newcomer without a display sees, and screenshots
// that repeat.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/app/run_game.h"

namespace {

using testing_support::Outcome;
using testing_support::ReadAll;
using testing_support::RunGame;

// Starts the game as a separate process with chosen flags and environment, then judges it by its
// exit code, its output and the files it leaves. Runs that must remember something share a data
// folder inside the temporary directory, while runs that must not affect each other get their own.
// Fixed seeds keep the play, and so the expected counts and pictures, the same from run to run.
class AppTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir_;
};

TEST_F(AppTest, WithoutADisplayTheDemoPlaysAFewLevelsAndReportsEachOne) {
    const Outcome run = RunGame(
        {"--seed", "3"},
        {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
    EXPECT_EQ(run.code, 0) << run.err;
    std::istringstream lines(run.out);
    int levels = 0;
    bool closing = false;
    for (std::string line; std::getline(lines, line);) {
        // Adds one for a line that starts with level= and also carries a result. The search with
        // rfind at position 0 looks only at the start of the line, so level= further along does
        // not count.
        levels += line.rfind("level=", 0) == 0 && line.find(" result=") != std::string::npos;
        closing = closing || line.rfind("frames=", 0) == 0;
    }
    EXPECT_EQ(levels, 3) << run.out;
    EXPECT_TRUE(closing) << run.out;
}

TEST_F(AppTest, TheHeadlessAutoplayAnswersNoOnTheFirstStartAndPlaysOnWithNonPersonalisedAdverts) {
    const std::string data = (dir_.path() / "data").string();
    const std::string trace = (dir_.path() / "trace.jsonl").string();
    // Both calls use the same data folder, which carries the answer from the first start to the
    // second. They also share the trace path, so the second run must write its trace afresh, or
    // the first run's consent events would be found again.
    auto play = [&](const char* consent) {
        std::vector<std::string> args = {"--headless", "--autoplay", "--levels", "2",       "--seed",
                                         "7",          "--data-dir", data,       "--trace", trace};
        // A null consent leaves the flag out, so the second run has only the stored answer to go
        // by.
        if (consent) args.insert(args.end(), {"--consent", consent});
        const Outcome run = RunGame(args);
        // EXPECT is used throughout this lambda because a gtest ASSERT needs a function that
        // returns nothing, and this one returns the events.
        EXPECT_EQ(run.code, 0) << run.err;
        int levels = 0;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            levels += line.rfind("level=", 0) == 0;
            EXPECT_TRUE(line.rfind("level=", 0) == 0 || line.rfind("frames=", 0) == 0)
                << "only the machine-read lines on the standard output: " << line;
        }
        EXPECT_EQ(levels, 2) << run.out;
        std::ifstream in(trace);
        std::vector<std::string> consentEvents;
        int adverts = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"event\":\"consent_") != std::string::npos)
                consentEvents.push_back(line.substr(line.find("\"event\"")));
            if (line.find("\"event\":\"ad_event\"") != std::string::npos) {
                ++adverts;
                EXPECT_NE(line.find("\"personalised\":false"), std::string::npos) << line;
            }
        }
        // The check on each advert sits inside the loop and would pass unnoticed if the trace held
        // no adverts.
        EXPECT_GT(adverts, 0);
        return consentEvents;
    };
    EXPECT_EQ(play("NO"), (std::vector<std::string>{"\"event\":\"consent_shown\"}",
                                                    "\"event\":\"consent_answered\",\"value\":false}"}));
    EXPECT_TRUE(play(nullptr).empty()) << "asked once; the refusal still holds on the next start";

    const Outcome bad = RunGame({"--consent", "maybe"});
    EXPECT_NE(bad.code, 0);
}

TEST_F(AppTest, OnAndroidTheNetworksDebugLinesAreToastsOnlyWithTheDevelopersSwitch) {
    for (const bool developer : {false, true}) {
        std::vector<std::string> args = {
            "--headless", "--autoplay",
            "--platform", "android",
            "--frames",   "120",
            "--seed",     "7",
            "--data-dir", (dir_.path() / (developer ? "dev" : "player")).string()};
        if (developer) args.push_back("--debug-toasts");
        const Outcome run = RunGame(args);
        EXPECT_EQ(run.code, 0) << run.err;
        const std::string log = run.out + run.err;
        EXPECT_NE(log.find("Nexa - Start Initialization :[]"), std::string::npos) << "the log has them";
        // Compares two truths, so it fails both when a player gets the toast and when a developer
        // does not.
        EXPECT_EQ(log.find("Toast: Nexa - Start Initialization :[]") != std::string::npos, developer) << log;
    }
}

TEST_F(AppTest, ScreenshotsOfTheSameFlagsAreTheSameImageAndTheFirstFrameIsNotBlack) {
    // SDL's offscreen driver draws through EGL without any X server.
    auto shoot = [&](const std::string& name, const char* frames) {
        const auto file = dir_.path() / (name + ".png");
        const Outcome run = RunGame(
            {"--autoplay", "--seed", "11", "--frames", frames, "--screenshot", file.string()},
            {{"DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
        EXPECT_EQ(run.code, 0) << name << ": " << run.err;
        return file;
    };
    // Frame 126: just after a boosted ball's smash, with particles, trail and shake on screen (the
    // first 20 frames go to the consent question, which the autoplay answers).
    const std::string a = ReadAll(shoot("a", "126")), b = ReadAll(shoot("b", "126"));
    // Two empty reads would compare equal, so a missing picture must fail first.
    ASSERT_FALSE(a.empty());
    // The whole files are compared byte by byte. EXPECT_TRUE keeps a mismatch from printing two
    // binary images into the report.
    EXPECT_TRUE(a == b) << "two runs with the same flags drew different images";

    const auto first = shoot("first", "1");
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three channels whatever the file has, which is why the loop can
    // walk exactly w * h * 3 bytes.
    stbi_uc* px = stbi_load(first.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(px, nullptr);
    long lit = 0;
    for (long i = 0; i < static_cast<long>(w) * h * 3; ++i)
        lit += px[i] > 40;
    stbi_image_free(px);
    // Counts channel values, not pixels: more than a third of them must be above 40. An image of
    // 100 by 50 has 15000 values and needs over 5000 lit, so a few bright spots on black are not
    // enough.
    EXPECT_GT(lit, static_cast<long>(w) * h) << "the first frame shows the background";
}

}  // namespace
