// Runs of the game recorded and replayed in this process: the replay gives the recorded trace byte
// for byte, recording changes nothing, and what the run cannot reproduce by itself (the disk's
// outages, the networks' answers) comes from the recording or is caught as a divergence.
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/scenes/replay_keys.h"
#include "engine/platform/platform.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_player.h"
#include "engine/replay/replay_recorder.h"
#include "engine/replay/replay_writer.h"
#include "engine/store/key_value_store.h"
#include "game/gameplay/level_manager.h"
#include "game/progress/game_manager.h"
#include "storeessentials/rating_button.h"
#include "tests/replay/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileText;
using testing_support::GameRun;
using testing_support::GameRunSettings;

// Shares the two halves of a replay test: PlayLevels drives a live run while it may be recorded,
// and Replay plays the file back in a separate data folder and leaves a trace to compare. Each
// test's files sit under one temporary folder.
class ReplayGameTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetConsoleEnabled(false); }
    // The console setting belongs to the process, so it is turned on again for the tests that
    // follow.
    void TearDown() override { engine::Log::SetConsoleEnabled(true); }

    fs::path Path(const std::string& name) const { return dir_.path() / name; }

    /// Runs `settings` until `levels` levels have ended (or `frameLimit` frames ran).
    static int PlayLevels(GameRun& run, int levels, int frameLimit = 60 * 60 * 5) {
        // The default limit is 60 * 60 * 5 = 18,000 frames, five minutes at 60 a second. Running
        // into it is not reported as a failure; the caller gets the frame count either way.
        int ended = 0, frames = 0;
        // The handler counts into a local variable by reference, so the subscription has to last
        // through the loop and must not outlive the call.
        const engine::Subscription over = LevelManager::LevelOver.Subscribe([&](bool) { ++ended; });
        while (ended < levels && frames < frameLimit) {
            run.Frame();
            ++frames;
        }
        return frames;
    }

    /// Replays `file` headless with a trace into `trace`; the frames played.
    std::size_t Replay(const fs::path& file, const fs::path& trace, std::string* divergence = nullptr,
                       std::vector<std::string> ads = {}) {
        GameRunSettings s;
        // Named after the trace, so the replay starts in a folder of its own and cannot pick up
        // what the recorded run saved.
        s.dataDir = Path("replay-data-" + trace.filename().string());
        s.trace = trace;
        s.replay = engine::replay::ReplayFile::Read(file);
        // The test's way of giving the replay other networks than the recording's.
        if (!ads.empty()) {
            // Changed in the header and not in `s.ads`, because GameRun clears that list for a
            // replay and fills it from the header's flags.
            std::erase_if(s.replay->header.flags, [](const auto& f) { return f.first == "ads"; });
            for (const std::string& item : ads)
                s.replay->header.flags.emplace_back("ads", item);
        }
        GameRun run(std::move(s));
        const std::size_t played = run.PlayToTheEnd();
        // Taken while the run is alive, since the player belongs to its engine. player() is not
        // null here because `s.replay` is set.
        if (divergence) *divergence = run.player()->divergence();
        // Closes the trace before returning, so the caller may read the file straight away.
        EXPECT_TRUE(run.Close());
        return played;
    }

    testing_support::TempDir dir_{"ringfall-replay"};
};

TEST_F(ReplayGameTest, AHeadlessAutoplayRunReplaysToTheSameTraceByteForByte) {
    GameRunSettings s;
    s.autoplay = true;
    s.seed = 11;
    s.level = 3;
    s.dataDir = Path("data");
    s.trace = Path("recorded.jsonl");
    s.record = Path("run.replay");
    int frames = 0;
    {
        // The settings are copied into the run. The block ends it before the files are read and
        // before the replay builds a second engine.
        GameRun run(s);
        frames = PlayLevels(run, 2);
        ASSERT_TRUE(run.Close());
    }
    const auto replay = engine::replay::ReplayFile::Read(Path("run.replay"));
    EXPECT_TRUE(replay.complete);
    // Empty frames count as well, so the file must hold exactly as many frames as were run.
    EXPECT_EQ(replay.frames.size(), static_cast<std::size_t>(frames));

    EXPECT_EQ(Replay(Path("run.replay"), Path("replayed.jsonl")), static_cast<std::size_t>(frames));
    const std::string recorded = FileText(Path("recorded.jsonl"));
    // Makes sure the trace has a level's end and adverts in it; two traces with nothing in them
    // would also be equal.
    EXPECT_NE(recorded.find("\"level_over\""), std::string::npos);
    EXPECT_NE(recorded.find("\"ad_event\""), std::string::npos);
    EXPECT_EQ(FileText(Path("replayed.jsonl")), recorded);
}

TEST_F(ReplayGameTest, RecordingARunChangesNothingInIt) {
    for (const bool recorded : {false, true}) {
        GameRunSettings s;
        s.autoplay = true;
        s.seed = 5;
        // Separate folders, or the second run would start from the progress the first one saved.
        s.dataDir = Path(recorded ? "data-recorded" : "data-plain");
        s.trace = Path(recorded ? "recorded.jsonl" : "plain.jsonl");
        if (recorded) s.record = Path("run.replay");
        // The run ends with each turn of the loop, and its destructor closes the trace that is
        // compared afterwards.
        GameRun run(s);
        PlayLevels(run, 1);
    }
    EXPECT_EQ(FileText(Path("recorded.jsonl")), FileText(Path("plain.jsonl")));
}

TEST_F(ReplayGameTest, ARunWithoutThreadsIsTheRunWithThem) {
    // The browser's networks work on the main thread: adverts loaded, shown, failed and closed
    // over several levels must come out the same, frame by frame.
    for (const bool threaded : {true, false}) {
        GameRunSettings s;
        s.autoplay = true;
        s.seed = 11;
        // Adverts that partly fail to load or show bring the failure paths into the comparison
        // too.
        s.ads = {"admob.fill=0.6", "nexa.show_fail=0.3"};
        s.singleThreaded = !threaded;
        s.dataDir = Path(threaded ? "data-threads" : "data-main");
        s.trace = Path(threaded ? "threads.jsonl" : "main.jsonl");
        GameRun run(s);
        PlayLevels(run, 4);
    }
    const std::string trace = FileText(Path("threads.jsonl"));
    EXPECT_NE(trace.find("ad_event"), std::string::npos) << "the run saw the networks at work";
    EXPECT_EQ(FileText(Path("main.jsonl")), trace);
}

TEST_F(ReplayGameTest, TheHeaderCarriesEveryKeyTheGameStores) {
    GameRunSettings s;
    s.autoplay = true;
    s.consentAnswered = false;  // the interface pilot answers, so the consent key is written too
    s.dataDir = Path("data");
    std::vector<std::string> listed;
    {
        GameRun run(s);
        PlayLevels(run, 8);
        // Asked for after the play and compared with what the database really holds, so a key
        // missing from the list is found by running the game.
        listed = GameStoredKeys();
    }
    // Opened after the run is gone, so the table is read with the game's own connection out of the
    // way.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Path("data") / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* keys = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key FROM kv", -1, &keys, nullptr), SQLITE_OK);
    const std::set<std::string> known(listed.begin(), listed.end());
    int stored = 0;
    while (sqlite3_step(keys) == SQLITE_ROW) {
        // SQLite's pointer is valid only until the next step, so the text is copied into a string.
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(keys, 0));
        EXPECT_TRUE(known.count(key)) << key << " is stored but its starting value would not be in a replay";
        ++stored;
    }
    // The statement has to go first: sqlite3_close refuses with SQLITE_BUSY while one is still
    // open.
    sqlite3_finalize(keys);
    sqlite3_close(db);
    // Keeps the test from passing on an empty table, where the loop above would check nothing.
    EXPECT_GE(stored, 6);
}

TEST_F(ReplayGameTest, AnOutageOfTheDiskReplaysAsTheRecordedRunSawIt) {
    GameRunSettings s;
    s.autoplay = true;
    s.dataDir = Path("data");
    s.trace = Path("recorded.jsonl");
    s.record = Path("run.replay");
    {
        GameRun run(s);
        // Some ordinary frames first, so the outage begins in the middle of the recording.
        for (int i = 0; i < 30; ++i)
            run.Frame();
        // Another program holds the save file's write lock for a while: saves wait, the banner says so.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((Path("data") / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first
        // write and block nobody.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        // Gives the store something to save while the lock is held.
        GameManager::SetCurrentLevel(1);
        for (int i = 0; i < 200; ++i)
            run.Frame();
        // Closing the connection rolls back its open transaction and so frees the lock; the retry
        // below can succeed only after this.
        sqlite3_close(other);
        ASSERT_TRUE(run.engine().Service<engine::KeyValueStore>().RetrySaving());
        for (int i = 0; i < 200; ++i)
            run.Frame();
    }
    const std::string recorded = FileText(Path("recorded.jsonl"));
    EXPECT_NE(recorded.find("SaveStatusBanner"), std::string::npos) << "the outage was shown";
    Replay(Path("run.replay"), Path("replayed.jsonl"));
    EXPECT_EQ(FileText(Path("replayed.jsonl")), recorded) << "the replay's own disk never failed";
}

TEST_F(ReplayGameTest, NetworksThatAnswerOtherwiseThanRecordedAreADivergenceAtTheirFrame) {
    GameRunSettings s;
    s.autoplay = true;
    s.dataDir = Path("data");
    s.record = Path("run.replay");
    {
        GameRun run(s);
        PlayLevels(run, 1);
    }
    std::string divergence;
    // The run was recorded with the default networks and is replayed with "fill=0", so an advert
    // that loaded then fails to load now.
    const std::size_t played = Replay(Path("run.replay"), Path("replayed.jsonl"), &divergence, {"fill=0"});
    const auto file = engine::replay::ReplayFile::Read(Path("run.replay"));
    EXPECT_LT(played, file.frames.size()) << "the replay stops where it no longer matches";
    // `played` includes the frame that failed to match, so the count is also that frame's number,
    // counted from 1.
    EXPECT_THAT(divergence, ::testing::HasSubstr("frame " + std::to_string(played)));
    // The message must name both sides, the event recorded and the one that came instead.
    EXPECT_THAT(divergence, ::testing::HasSubstr("loaded"));
    EXPECT_THAT(divergence, ::testing::HasSubstr("load_failed"));
}

TEST_F(ReplayGameTest, TheDesktopsAnswerAboutAnAddressReplaysInTheFrameItCame) {
    // The recorded desktop's opener takes 40 frames to say the store page did not open, then a
    // second address opens after 25 frames; the replay's answers come in the very same frames.
    constexpr int kAskedAt = 30, kSecondAt = 120, kFrames = 200;
    std::vector<std::pair<int, bool>> recorded, replayed;
    // One script for both runs, so the requests fall in the same frames; only the source of the
    // answers differs.
    auto play = [&](GameRun& run, std::vector<std::pair<int, bool>>& heard, bool realOpener) {
        engine::Platform& platform = run.engine().Service<engine::Platform>();
        if (realOpener) {
            // GameRun turned this on for every run; it must be off for the opener set below to be
            // asked.
            platform.SetRecordingURLs(false);
            platform.SetOpener([](const std::vector<std::string>& argv) -> engine::Platform::OpenerPoll {
                const bool second = argv.back().find("second") != std::string::npos;
                // Shared because the poll function may be copied, and all copies have to advance
                // one count.
                auto asked = std::make_shared<int>(0);
                return [asked, second]() -> std::optional<bool> {
                    // An empty result means still working. Counting comes first, so the store page
                    // gets 39 empty polls and its answer, false, on the 40th; the second address
                    // gets true on the 25th.
                    if (++*asked < (second ? 25 : 40)) return std::nullopt;
                    return second;
                };
            });
        }
        int frame = 0;
        // Called from a later frame, so it reads the loop's counter by reference to note when the
        // answer came. Both answers must arrive before `play` returns: the later one is due around
        // 120 + 25 = 145, well within the 200 frames.
        auto answered = [&heard, &frame](bool opened) { heard.emplace_back(frame, opened); };
        for (frame = 1; frame <= kFrames; ++frame) {
            run.Frame();
            if (frame == kAskedAt) quillo::store::RatingButton::OpenUrl(answered);
            if (frame == kSecondAt) platform.OpenURL("https://example.com/second", answered);
        }
    };
    GameRunSettings s;
    s.dataDir = Path("data");
    s.record = Path("run.replay");
    {
        GameRun run(s);
        play(run, recorded, true);
        ASSERT_TRUE(run.Close());
    }
    // An ASSERT, because the lines below index both answers.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_GT(recorded[0].first, kAskedAt + 30) << "the frames went on while the opener worked";
    EXPECT_FALSE(recorded[0].second);
    EXPECT_TRUE(recorded[1].second);

    GameRunSettings r;
    r.dataDir = Path("replay-data");
    r.replay = engine::replay::ReplayFile::Read(Path("run.replay"));
    GameRun run(std::move(r));
    // No opener is set this time, so both the answers and their frames have to come from the
    // recording.
    play(run, replayed, false);
    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(run.player()->divergence(), "");
    EXPECT_FALSE(quillo::store::RatingButton::Rated()) << "the recorded page did not open";
}

TEST_F(ReplayGameTest, AnAddressTheRecordingOpenedAndTheRunDoesNotIsADivergenceAtItsFrame) {
    GameRunSettings s;
    s.autoplay = true;
    s.dataDir = Path("data");
    s.record = Path("run.replay");
    {
        GameRun run(s);
        for (int i = 0; i < 120; ++i)
            run.Frame();
    }
    // The recording says the game opened an address in frame 60 (and another later); the run opens none.
    const auto recorded = engine::replay::ReplayFile::Read(Path("run.replay"));
    {
        engine::replay::ReplayWriter forged(Path("forged.replay"), recorded.header);
        std::size_t index = 0;
        // Copies each frame, so the recording in memory stays as it was read and only the forged
        // file gets the additions.
        for (engine::replay::FrameRecord frame : recorded.frames) {
            // The index starts at 0: 59 is frame 60 and 90 is frame 91. The second address should
            // never be reached.
            if (index == 59 || index == 90) frame.urls.push_back({"https://example.org/privacy", true});
            forged.Append(frame);
            ++index;
        }
        // Writes the end record, so the forged file is complete and differs from a real one only
        // in its addresses.
        ASSERT_TRUE(forged.Close());
    }
    std::string divergence;
    const std::size_t played = Replay(Path("forged.replay"), Path("replayed.jsonl"), &divergence);
    // The frame that fails to match is itself counted, hence 60 and not 59.
    EXPECT_EQ(played, 60u) << "the replay stops where it no longer matches";
    EXPECT_THAT(
        divergence,
        ::testing::HasSubstr("frame 60: the recording opened https://example.org/privacy, the run did not"));
}

}  // namespace
