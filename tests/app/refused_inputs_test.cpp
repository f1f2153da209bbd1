// Flags and files the executable must refuse before they do harm: empty paths, outputs that are the
// saved progress or each other, a replay that is not a regular file, numbers out of range, flags
// that contradict each other; and broken settings assets of every kind fail the run.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "tests/app/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Outcome;
using testing_support::ReadAll;
using testing_support::RunGame;

// Each case is a command line and a part of the message it must produce, run as a separate process
// by ExpectRefused. That helper wants a failing exit, the reason on stderr and no closing frames=
// line, which together show that the refusal came before any play. The tests then check the files
// concerned, to prove that a refused run left them unchanged. Messages are held as plain pointers,
// so the string behind one must live until its case has run. Broken assets are checked apart, as
// they need an exact exit code and two messages.
struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;  ///< Expected on stderr.
};

/// Runs `c` and expects a refusal (a failure exit, not a crash) saying `c.message`.
void ExpectRefused(const Case& c) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunGame(c.args);
    EXPECT_NE(run.code, 0) << run.out;
    // By the usual shell convention a code of 128 or more means death by a signal, for instance
    // 139 for a segmentation fault.
    EXPECT_LT(run.code, 128) << "refused, not crashed nor hung";
    EXPECT_THAT(run.err, ::testing::HasSubstr(c.message));
    EXPECT_EQ(run.out.find("frames="), std::string::npos) << "nothing ran";
}

class RefusedInputsTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    testing_support::TempDir dir_{"ringfall-refused"};
};

TEST_F(RefusedInputsTest, AnEmptyPathIsRefusedForEveryFileFlag) {
    for (const char* flag : {"--trace", "--screenshot", "--record", "--replay", "--data-dir", "--assets"}) {
        const std::string message = std::string(flag) + ": the path cannot be empty";
        // The empty string is passed as an argument of its own, so the flag does have a value and
        // is not refused for lacking one.
        ExpectRefused({flag, {"--headless", "--frames", "5", flag, ""}, message.c_str()});
    }
}

TEST_F(RefusedInputsTest, AnOutputThatIsTheSavedProgressOrAnotherFlagsFileIsRefused) {
    const std::string data = Path("data");
    const Outcome first = RunGame({"--headless", "--frames", "5", "--data-dir", data});
    ASSERT_EQ(first.code, 0) << first.err;
    const fs::path store = fs::path(data) / "prefs.sqlite3";
    const std::string before = ReadAll(store);
    // Proves that the first run really saved something; comparing two empty reads at the end would
    // prove nothing.
    ASSERT_FALSE(before.empty());
    // A hard link has a path unrelated to the store, so only a comparison of the files themselves
    // can find it. The symbolic link below tests the other way round, the same path reached
    // through another folder.
    fs::create_hard_link(store, Path("linked.sqlite3"));
    fs::create_symlink(data, Path("via-link"));
    const std::string replay = Path("run.replay");
    const Outcome recorded = RunGame({"--headless", "--frames", "5", "--record", replay});
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    const std::string saved = "is the saved progress";
    const std::vector<std::string> base = {"--headless", "--frames", "5", "--data-dir", data};
    // Puts the common flags before the case's own, so each of these cases runs against the data
    // folder that already holds a store.
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.begin(), base.begin(), base.end());
        return args;
    };
    // SQLite keeps side files named after the database with -wal, -shm and -journal added. Writing
    // into one can damage the saved progress as surely as writing into the database, so each must
    // be refused by the same message.
    const Case cases[] = {
        {"a trace into the store", with({"--trace", store.string()}), saved.c_str()},
        {"a replay into the store's log", with({"--record", store.string() + "-wal"}), saved.c_str()},
        {"a screenshot into the store's journal", with({"--screenshot", store.string() + "-journal"}),
         saved.c_str()},
        {"a trace into the store by another way", with({"--trace", Path("via-link/./prefs.sqlite3-shm")}),
         saved.c_str()},
        {"a trace into a hard link of the store", with({"--trace", Path("linked.sqlite3")}), saved.c_str()},
        {"a replay and a trace into one file", with({"--record", Path("x"), "--trace", Path("x")}),
         "is also the file of --record"},
        {"a trace over the replay it plays",
         {"--replay", replay, "--headless", "--trace", replay},
         "is also the file of --replay"},
    };
    for (const Case& c : cases)
        ExpectRefused(c);
    // Checked once after all the cases, so an output opened and truncated before its refusal would
    // show here.
    EXPECT_TRUE(ReadAll(store) == before) << "the saved progress is as it was";
    // Two flags naming one new file must be refused before either creates it.
    EXPECT_FALSE(fs::exists(Path("x")));
    const Outcome replayed = RunGame({"--replay", replay, "--headless"});
    EXPECT_EQ(replayed.code, 0) << "the replay is whole: " << replayed.err;
}

TEST_F(RefusedInputsTest, AReplayThatIsNotARegularFileIsRefusedWithoutReadingIt) {
    // Opening a FIFO for reading blocks until someone writes to it, and nobody does here, so the
    // game must look at the file's type before opening it. Likewise /dev/zero has no end, and
    // reading it whole would not finish.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    const Case cases[] = {
        {"a FIFO", {"--replay", Path("fifo"), "--headless"}, "it is a FIFO, not a file"},
        {"a device", {"--replay", "/dev/zero", "--headless"}, "it is a character device, not a file"},
        {"a folder", {"--replay", dir_.path().string(), "--headless"}, "it is a folder, not a file"},
    };
    for (const Case& c : cases)
        ExpectRefused(c);
}

TEST_F(RefusedInputsTest, NumbersOutOfRangeAndContradictingFlagsAreNamedForWhatTheyAre) {
    // The value 1e308 fits a double, whose limit is about 1.8e308, but not a float, which ends
    // near 3.4e38. It is thus a well-formed number and must be reported as out of range, not as
    // malformed.
    const Case cases[] = {
        {"a latency beyond a float",
         {"--headless", "--ads", "latency=1e308"},
         "'1e308' is out of range for latency"},
        {"a screenshot of a headless run",
         {"--headless", "--screenshot", Path("shot.png")},
         "--screenshot renders its frames and --headless renders nothing: leave out --headless"},
    };
    for (const Case& c : cases)
        ExpectRefused(c);
}

TEST_F(RefusedInputsTest, ABrokenSettingsAssetOfAnyKindFailsTheRun) {
    const fs::path assets = dir_.path() / "assets";
    const char* const names[] = {
        "Application",           "AdsSettings", "AudioSettings", "UDebugSettings",    "AdNetworks/Admob",
        "AdNetworks/Nexa",       "UI/Style",    "UI/Animations", "ValueGroups/Music", "UDebug/EditorDebugger",
        "UDebug/AndroidDebugger"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The copy is made anew for each name, so exactly one asset is broken at a time and the
        // message can only be about that one. Removing a folder that does not exist yet is no
        // error, which covers the first round.
        fs::remove_all(assets);
        fs::copy(engine::ResolveAssetsDir({}), assets, fs::copy_options::recursive);
        // Replaces the asset with an array that is opened but not closed. The stream is a
        // temporary, so the text is flushed and the file closed before the game starts.
        std::ofstream(assets / (std::string(name) + ".json"), std::ios::trunc) << "[";
        // All the names are tried on Android, so even the asset for the editor's debugger must
        // fail a run on another platform.
        const std::vector<std::string> args = {"--headless", "--autoplay", "--levels", "1",
                                               "--platform", "android",    "--assets", assets.string()};
        const Outcome run = RunGame(args);
        // Exactly 1, not just any failure: a crash or another kind of exit would not count as a
        // reported broken asset.
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_THAT(run.err,
                    ::testing::HasSubstr("the settings asset '" + std::string(name) + "' is broken"));
        EXPECT_THAT(run.err, ::testing::HasSubstr(name + std::string(".json: malformed JSON")));
    }
}

}  // namespace
