// The executable from the outside: the demo a newcomer without a display sees, and screenshots
// that repeat. Each case starts ringfall as a child process with an argument vector (no shell).
#include <gtest/gtest.h>
#include <spawn.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;  ///< What the program wrote to its standard output.
};

/// Runs ringfall with `args`, its environment without the variables named in `unset` and with
/// the "NAME=value" entries of `set`.
Outcome RunRingfall(const std::vector<std::string>& args, const std::vector<std::string>& unset,
                    const std::vector<std::string>& set, const std::filesystem::path& outFile) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (std::find(unset.begin(), unset.end(), name) == unset.end()) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    std::vector<char*> envp, argv;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = RINGFALL_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Outcome result;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << exe << ": " << std::strerror(spawned);
        return result;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outFile);
    result.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AppTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir_;
};

TEST_F(AppTest, WithoutADisplayTheDemoPlaysAFewLevelsAndReportsEachOne) {
    const Outcome run =
        RunRingfall({"--seed", "3", "--data-dir", (dir_.path() / "data").string()},
                    {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {}, dir_.path() / "out");
    EXPECT_EQ(run.exitCode, 0);
    std::istringstream lines(run.out);
    int levels = 0;
    bool closing = false;
    for (std::string line; std::getline(lines, line);) {
        levels += line.rfind("level=", 0) == 0 && line.find(" result=") != std::string::npos;
        closing = closing || line.rfind("frames=", 0) == 0;
    }
    EXPECT_EQ(levels, 3) << run.out;
    EXPECT_TRUE(closing) << run.out;
}

TEST_F(AppTest, TheHeadlessAutoplayAnswersNoOnTheFirstStartAndPlaysOnWithNonPersonalisedAdverts) {
    const std::string data = (dir_.path() / "data").string();
    const std::string trace = (dir_.path() / "trace.jsonl").string();
    auto play = [&](const char* consent) {
        std::vector<std::string> args = {"--headless", "--autoplay", "--levels", "2",       "--seed",
                                         "7",          "--data-dir", data,       "--trace", trace};
        if (consent) args.insert(args.end(), {"--consent", consent});
        const Outcome run = RunRingfall(args, {}, {}, dir_.path() / "out");
        EXPECT_EQ(run.exitCode, 0) << run.out;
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
        EXPECT_GT(adverts, 0);
        return consentEvents;
    };
    EXPECT_EQ(play("NO"), (std::vector<std::string>{"\"event\":\"consent_shown\"}",
                                                    "\"event\":\"consent_answered\",\"value\":false}"}));
    EXPECT_TRUE(play(nullptr).empty()) << "asked once; the refusal still holds on the next start";

    const Outcome bad = RunRingfall({"--consent", "maybe"}, {}, {}, dir_.path() / "bad");
    EXPECT_NE(bad.exitCode, 0);
}

TEST_F(AppTest, ScreenshotsOfTheSameFlagsAreTheSameImageAndTheFirstFrameIsNotBlack) {
    // SDL's offscreen driver draws through EGL without any X server.
    const std::vector<std::string> offscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    auto shoot = [&](const std::string& name, const char* frames) {
        const auto file = dir_.path() / (name + ".png");
        const Outcome run = RunRingfall({"--autoplay", "--seed", "11", "--frames", frames, "--screenshot",
                                         file.string(), "--data-dir", (dir_.path() / name).string()},
                                        {"DISPLAY"}, offscreen, dir_.path() / (name + ".out"));
        EXPECT_EQ(run.exitCode, 0) << name;
        return file;
    };
    // Frame 126: just after a boosted ball's smash, with particles, trail and shake on screen (the
    // first 20 frames go to the consent question, which the autoplay answers).
    const std::string a = ReadBytes(shoot("a", "126")), b = ReadBytes(shoot("b", "126"));
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "two runs with the same flags drew different images";

    const auto first = shoot("first", "1");
    int w = 0, h = 0, channels = 0;
    stbi_uc* px = stbi_load(first.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(px, nullptr);
    long lit = 0;
    for (long i = 0; i < static_cast<long>(w) * h * 3; ++i)
        lit += px[i] > 40;
    stbi_image_free(px);
    EXPECT_GT(lit, static_cast<long>(w) * h) << "the first frame shows the background";
}

}  // namespace
