// ringfall --record and --replay as a player or a tool runs them: a headless run and a run in a
// window replay to the recorded trace, a killed run leaves a replay up to its last frames, a
// replay grabs the recorded frame as a screenshot, and files that are broken or made by another
// build are refused with their reasons. A replay never touches the player's own progress.
#include <gmock/gmock.h>

#include <fstream>
#include <regex>

#include "engine/assets/assets.h"
#include "tests/app/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EnvChange;
using testing_support::Outcome;
using testing_support::ReadAll;
using testing_support::RunGame;

// For runs that open a window or draw a screenshot. Only the driver is set; the rest of the
// environment is inherited.
const std::vector<EnvChange> kOffscreen = {{"SDL_VIDEODRIVER", "offscreen"}};

// GoogleTest builds a new fixture for each test, so the files of one test never meet those of
// another. Within a test the folder is what the recording and the replaying process share.
class ReplayExecutableTest : public ::testing::Test {
  protected:
    // Only joins the name to the folder and creates nothing, so it also serves for files that must
    // not exist.
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    /// The level lines of a run's output, without the closing line.
    static std::string LevelLines(const std::string& out) {
        // getline strips the line end, so it is put back on each kept line.
        std::string lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("level=", 0) == 0) lines += line + "\n";
        return lines;
    }
    /// The first `frames` frames' lines of a trace.
    static std::string TraceUpTo(const std::string& trace, std::size_t frames) {
        // The limit is inclusive: with 2, the lines of frames 1 and 2 stay and those of frame 3
        // go. Lines that do not begin with a frame number are dropped.
        std::string out;
        std::istringstream in(trace);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            // The comma after the digits matters for the trace of a killed run: a last line that
            // breaks off inside its number does not match and is not taken for a lower frame.
            if (std::regex_search(line, m, std::regex(R"(^\{"frame":(\d+),)")) && std::stoul(m[1]) <= frames)
                out += line + "\n";
        }
        return out;
    }
    testing_support::TempDir dir_{"ringfall-replay-run"};
};

TEST_F(ReplayExecutableTest, AHeadlessRunReplaysHeadlessToTheSameTraceAndLevelLines) {
    // Seed, first level, level count and advert fill are given to this run only. The replay gets
    // just the file, so an equal trace shows that the file carries them.
    const Outcome recorded =
        RunGame({"--headless", "--autoplay", "--levels", "3", "--seed", "21", "--level", "4", "--ads",
                 "fill=0.5", "--trace", Path("recorded.jsonl"), "--record", Path("run.replay")});
    // An ASSERT, because the replay below has nothing to read when the recording failed.
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    const Outcome replayed =
        RunGame({"--replay", Path("run.replay"), "--headless", "--trace", Path("replayed.jsonl")});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(ReadAll(Path("replayed.jsonl")), ReadAll(Path("recorded.jsonl")));
    EXPECT_EQ(LevelLines(replayed.out), LevelLines(recorded.out));
    // Also makes sure that the comparison above was not between two empty strings. The space after
    // the 4 keeps level=40 from matching.
    EXPECT_THAT(LevelLines(recorded.out), ::testing::HasSubstr("level=4 "));
    EXPECT_LT(fs::file_size(Path("run.replay")), 20'000u) << "three levels in a few kilobytes";
}

TEST_F(ReplayExecutableTest, AWindowedRunKilledMidwayReplaysUpToItsLastFrames) {
    // The wall clock, in a window (no X needed: SDL's off-screen driver), killed as a player's game is.
    const Outcome recorded = RunGame(
        {"--autoplay", "--seed", "4", "--trace", Path("recorded.jsonl"), "--record", Path("run.replay")},
        kOffscreen, "", 4000);
    // SIGKILL is 9, so 137 is expected. It cannot be caught, so the game gets no chance to finish
    // its files. A run that ended by itself would show another code.
    ASSERT_EQ(recorded.code, 128 + SIGKILL) << recorded.err;
    const Outcome replayed =
        RunGame({"--replay", Path("run.replay"), "--headless", "--trace", Path("replayed.jsonl")});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    // A lost end record is reported on the standard error but does not fail the replay, which
    // still exits with 0.
    EXPECT_THAT(replayed.err, ::testing::HasSubstr("without its end record (the recorded run was cut off)"));
    std::smatch frames;
    ASSERT_TRUE(std::regex_search(replayed.out, frames, std::regex(R"(frames=(\d+) )"))) << replayed.out;
    const std::size_t played = std::stoul(frames[1]);
    EXPECT_GT(played, 60u) << "seconds of play were recorded";
    const std::string trace = ReadAll(Path("replayed.jsonl"));
    // Two empty traces would be equal too, so the replay must show that a scene was really loaded.
    EXPECT_NE(trace.find("\"scene_loaded\""), std::string::npos);
    // The trace of the killed run may reach further than the frames its replay file holds, so it
    // is trimmed to the frames played before the two are compared.
    EXPECT_EQ(trace, TraceUpTo(ReadAll(Path("recorded.jsonl")), played));

    // A window watching the replay (at the recorded pace) leaves the run as it was.
    const Outcome watched =
        RunGame({"--replay", Path("run.replay"), "--trace", Path("watched.jsonl")}, kOffscreen);
    ASSERT_EQ(watched.code, 0) << watched.err;
    EXPECT_EQ(ReadAll(Path("watched.jsonl")), trace);
}

TEST_F(ReplayExecutableTest, AReplayGrabsTheRecordedFrameAsAScreenshot) {
    // The recording stops at frame 90, the frame the screenshot shows, so the replay file holds
    // exactly 90 frames.
    const Outcome recorded = RunGame({"--autoplay", "--seed", "8", "--screenshot", Path("recorded.png"),
                                      "--frames", "90", "--record", Path("run.replay")},
                                     kOffscreen);
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    const Outcome replayed = RunGame(
        {"--replay", Path("run.replay"), "--screenshot", Path("replayed.png"), "--frames", "90"}, kOffscreen);
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    const std::string image = ReadAll(Path("recorded.png"));
    // Rules out that the comparison below is between two files that are empty or were never
    // written.
    EXPECT_GT(image.size(), 1000u);
    EXPECT_EQ(ReadAll(Path("replayed.png")), image);

    // One past the last frame: 90 can be grabbed, 91 is refused with exit code 1.
    const Outcome beyond = RunGame(
        {"--replay", Path("run.replay"), "--screenshot", Path("beyond.png"), "--frames", "91"}, kOffscreen);
    EXPECT_EQ(beyond.code, 1);
    EXPECT_THAT(beyond.err, ::testing::HasSubstr("holds 90 frames; there is no frame 91 to grab"));
}

TEST_F(ReplayExecutableTest, AReplayKeepsItsStoreToItselfAndLeavesThePlayersProgressAlone) {
    // The recording runs in the fresh data folder RunGame adds. For a --replay run it adds none,
    // so the run below is left to its own choice of store.
    ASSERT_EQ(RunGame({"--headless", "--autoplay", "--levels", "1", "--record", Path("run.replay")}).code, 0);
    // Neither folder exists beforehand, so finding one afterwards would mean that the replay had
    // created something there.
    const std::vector<EnvChange> home = {{"XDG_DATA_HOME", Path("xdg")}, {"HOME", Path("home")}};
    const Outcome replayed = RunGame({"--replay", Path("run.replay"), "--headless"}, home);
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_FALSE(fs::exists(Path("xdg"))) << "no store of the player's was opened";
    EXPECT_FALSE(fs::exists(Path("home")));
}

TEST_F(ReplayExecutableTest, BrokenOrForeignReplaysAreRefusedWithTheirReasons) {
    ASSERT_EQ(
        RunGame({"--headless", "--autoplay", "--levels", "1", "--seed", "2", "--record", Path("run.replay")})
            .code,
        0);
    const std::string good = ReadAll(Path("run.replay"));
    // Binary mode keeps the bytes as they are. The temporary stream is closed at the end of its
    // statement, so the file is complete when the returned path goes into a case's arguments.
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    };
    std::string damaged = good;
    // XOR with a non-zero value always changes the byte, while the length stays the same. The file
    // therefore counts as damaged and not as cut off.
    damaged[damaged.size() - 30] = static_cast<char>(damaged[damaged.size() - 30] ^ 0x55);
    const testing_support::TempDir assets("ringfall-assets");
    fs::copy(engine::ResolveAssetsDir({}), assets.path(), fs::copy_options::recursive);
    // A newline at the end leaves the meaning of the JSON unchanged, yet the replay must be
    // refused for it.
    std::ofstream(assets.path() / "Scenes" / "Main.json", std::ios::app) << "\n";

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;  ///< -1: CLI11's refusal of a flag
        const char* message;
    };
    // The format 9 case swaps only the first line and keeps all bytes after it. The cut case loses
    // its last three bytes and is refused, unlike the killed run above, which lacks just its end
    // record.
    const std::vector<Case> cases = {
        {"no such file", {"--replay", Path("none.replay"), "--headless"}, 1, "cannot read the replay"},
        {"not a replay",
         {"--replay", write("text.replay", "hello\n"), "--headless"},
         1,
         "is not a Ringfall replay"},
        {"another format",
         {"--replay", write("v9.replay", "RINGFALL REPLAY 9\n" + good.substr(good.find('\n') + 1)),
          "--headless"},
         1,
         "is in replay format 9; this build reads format 1"},
        {"cut off",
         {"--replay", write("cut.replay", good.substr(0, good.size() - 3)), "--headless"},
         1,
         "is cut off in frame"},
        {"damaged", {"--replay", write("damaged.replay", damaged), "--headless"}, 1, "is damaged in frame"},
        {"other assets",
         {"--replay", Path("run.replay"), "--headless", "--assets", assets.path().string()},
         1,
         "does not match this build: the settings assets differ: Scenes/Main.json differs"},
        {"a flag the recording sets", {"--replay", Path("run.replay"), "--seed", "3"}, -1, "excludes"},
        {"a data folder", {"--replay", Path("run.replay"), "--data-dir", Path("d")}, -1, "excludes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = RunGame(c.args);
        if (c.code < 0) {
            // CLI11's own exit codes start at 100, which tells a refused flag from the game's own
            // failure code 1.
            EXPECT_GE(run.code, 100) << run.err;
        } else {
            EXPECT_EQ(run.code, c.code) << run.err;
        }
        EXPECT_THAT(run.err, ::testing::HasSubstr(c.message));
    }
}

}  // namespace
