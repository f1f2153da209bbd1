// The ringfall executable as a tool runs it: refused flags, failed writes, missing displays and
// broken assets end the run with a non-zero exit and a message; good runs end with 0.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/assets.h"
#include "tests/app/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EnvChange;
using testing_support::Outcome;
using testing_support::ReadAll;
using testing_support::RunGame;

struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;             ///< -1: any failure (CLI11 chooses the code of a refused flag).
    const char* message;  ///< Expected on stderr (or on stdout for a good run).
    std::vector<EnvChange> env = {};
    std::string stdoutPath = "";
};

// Runs one case through RunGame and judges the exit code first, then the message. The trace puts
// the case's name on a failure, since the tests below call this in a loop.
void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunGame(c.args, c.env, c.stdoutPath);
    // A negative code accepts whichever non-zero status the refusal gives. RunGame reports a
    // killed child as 128 plus the signal, so a segmentation fault (11) would come back as 139 and
    // fail the upper bound.
    if (c.code < 0) {
        EXPECT_NE(run.code, 0);
        EXPECT_LT(run.code, 128) << "refused, not crashed";
    } else {
        EXPECT_EQ(run.code, c.code) << run.err;
    }
    // The stream follows the expected code: stdout for 0, stderr otherwise. RunGame leaves `out`
    // empty when a stdoutPath is given, so a case with its own stdoutPath has to expect a failure.
    const std::string& text = c.code == 0 ? run.out : run.err;
    EXPECT_THAT(text, testing::HasSubstr(c.message));
}

TEST(RingfallExecutableTest, FlagsOutsideTheirRangesAreRefused) {
    // The limits come in pairs, one value accepted and its neighbour refused: 18446744073709551615
    // is the largest 64-bit number and one more is refused; level 1000000 runs and 1000001 does
    // not. The space after "frames=1 " keeps "frames=10" from matching.
    const Case cases[] = {
        {"negative seed", {"--headless", "--seed", "-1"}, -1, "--seed: expected a whole number"},
        {"seed beyond 64 bits", {"--headless", "--seed", "18446744073709551616"}, -1, "--seed"},
        {"seed with an exponent", {"--headless", "--seed", "1e23"}, -1, "--seed"},
        {"seed with a tail", {"--headless", "--seed", "12abc"}, -1, "--seed"},
        {"largest seed", {"--headless", "--seed", "18446744073709551615", "--frames", "1"}, 0, "frames=1 "},
        {"level beyond the last", {"--headless", "--level", "2147483647"}, -1, "--level"},
        {"one past the last level", {"--headless", "--level", "1000001"}, -1, "--level"},
        {"the last level", {"--headless", "--level", "1000000", "--frames", "1"}, 0, "frames=1 "},
        {"unknown scene", {"--headless", "--scene", "nope"}, 2, "no scene named 'nope'"},
        {"a window without a height", {"--headless", "--window", "540"}, -1, "--window: expected WxH"},
        {"a window too small", {"--headless", "--window", "100x100"}, -1, "--window"},
        {"a window beyond 8K", {"--headless", "--window", "99999x1080"}, -1, "--window"},
        {"a window with a sign", {"--headless", "--window", "-540x960"}, -1, "--window"},
        {"a landscape window", {"--headless", "--window", "1280X720", "--frames", "1"}, 0, "frames=1 "},
        {"a level budget where no level ends",
         {"--headless", "--scene", "showcase", "--levels", "1"},
         -1,
         "--levels: counts the game's levels"},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(RingfallExecutableTest, AWriteThatFailsFailsTheRun) {
    // Writes to this Linux device fail with "no space left". Where it is missing, the cases would
    // meet some other error or none, so they are skipped.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // In the second case the child's own stdout is the full device, while stderr still goes to a
    // file where the message can be read. The third runs without --headless, so it names SDL's
    // offscreen driver to need no display.
    const Case cases[] = {
        {"trace to a full disk",
         {"--headless", "--trace", "/dev/full", "--frames", "60"},
         1,
         "Cannot write the trace file '/dev/full' (No space left on device)"},
        {"level lines to a full disk",
         {"--headless", "--frames", "60"},
         1,
         "cannot write the standard output",
         {},
         "/dev/full"},
        {"screenshot to a full disk",
         {"--screenshot", "/dev/full", "--frames", "2"},
         1,
         "Cannot write the screenshot '/dev/full'",
         {{"SDL_VIDEODRIVER", "offscreen"}}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(RingfallExecutableTest, ADisplayThatDoesNotAnswerIsAnError) {
    // The two unset variables matter as much as DISPLAY: an inherited Wayland session or SDL
    // driver choice could let the window open without the X server, and the run would not fail.
    Check({"X display with no server",
           {"--frames", "5"},
           1,
           "cannot open the display (DISPLAY=:1999)",
           {{"DISPLAY", ":1999"}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}}});
}

TEST(RingfallExecutableTest, BrokenTuningStopsTheGameBeforeItStarts) {
    // The edit below is made in a private copy, so the assets other tests read stay as they are.
    const testing_support::TempDir assets("ringfall-assets");
    fs::copy(engine::ResolveAssetsDir({}), assets.path(), fs::copy_options::recursive);
    const fs::path tuning = assets.path() / "Scenes" / "Main.json";
    std::string text = ReadAll(tuning);
    // 1e20 is a well-formed number that also fits a float, so reading it succeeds and the refusal
    // has to come from a check of its value.
    text = std::regex_replace(text, std::regex(R"("outerRadius": [0-9.]+)"), R"("outerRadius": 1e20)");
    std::ofstream(tuning) << text;
    Check({"ring radius of 1e20",
           {"--headless", "--autoplay", "--levels", "1", "--assets", assets.path().string()},
           1,
           "field 'ring.outerRadius'"});
}

TEST(RingfallExecutableTest, TheAutopilotRunThatStalledForHoursEndsEveryLevel) {
    // Level 1306 of this run once took 447,919 frames: the autopilot shook the level in place.
    const Outcome run =
        RunGame({"--headless", "--autoplay", "--level", "1282", "--seed", "109", "--levels", "38"});
    // RunGame kills a child after two minutes, so a run that hangs shows here as a signal code
    // rather than blocking the test.
    EXPECT_EQ(run.code, 0) << run.err;
    std::istringstream lines(run.out);
    int levels = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch frames;
        // Output lines of other shapes are skipped. The one capture group holds the digits after
        // "frames=", which the limit below is checked against.
        if (!std::regex_search(line, frames, std::regex(R"(^level=\d+ .* frames=(\d+) )"))) continue;
        ++levels;
        EXPECT_LT(std::stoi(frames[1]), 6000) << line;
    }
    // 38 levels from 1282 reach 1319, so 1306 is among them. The count also keeps the test from
    // passing when no line matched and the loop checked nothing.
    EXPECT_EQ(levels, 38);
}

}  // namespace
