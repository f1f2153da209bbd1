// The replay file: what is written reads back exactly; a file that is not a replay, of another
// format, damaged or cut off is refused with a message naming the frame where it breaks; a file
// whose recording run was killed between two frames reads up to its last frame; a replay made by
// another build is refused naming what differs.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/replay/asset_digest.h"
#include "engine/replay/build_check.h"
#include "engine/replay/byte_reader.h"
#include "engine/replay/byte_writer.h"
#include "engine/replay/crc.h"
#include "engine/replay/frame_codec.h"
#include "engine/replay/replay_error.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_writer.h"
#include "tests/replay/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace engine::replay;

// The header most tests write and compare against. Its values are picked to be lost by a careless
// encoding, and the forging test reaches into its store by index, so the order of the store
// entries matters.
ReplayHeader SampleHeader() {
    ReplayHeader h;
    h.game = "ringfall test";
    // 2^64 - 1 fits neither a signed 64-bit integer nor a double, which would round it to 2^64.
    h.seed = std::numeric_limits<std::uint64_t>::max();
    h.targetFrameRate = 60;
    // 1/60 has no exact binary form, so a step written as rounded decimal text could come back as
    // a neighbouring float and fail the comparison.
    h.fixedDeltaTime = 1.f / 60.f;
    // The name "ads" appears twice on purpose: flags are an ordered list, and a map would drop one
    // of the items.
    h.flags = {{"autoplay", "1"}, {"ads", "fill=0"}, {"ads", "nexa.latency=0.2"}};
    h.assets = {{"AdsSettings.json", std::string(64, 'a')}, {"Scenes/Main.json", std::string(64, 'b')}};
    engine::StoredValue level;
    level.integer = 42;
    engine::StoredValue nan;
    nan.type = 1;
    nan.null = true;
    engine::StoredValue bytes;
    bytes.type = 2;
    bytes.text = std::string("gem\0\xff\xfe", 6);  // any bytes, not UTF-8
    // Four entries cover an integer, a null value, raw bytes and a key with nothing stored.
    // CurrentLevel must stay at index 0 and Volume at index 1 for the forged cases below.
    h.store = {
        {"CurrentLevel", level}, {"Volume", nan}, {"SelectedSkin", bytes}, {"BestScore", std::nullopt}};
    h.screen = {540, 960, 2.f};
    return h;
}

/// Frames with every kind of item, and a run of empty frames.
std::vector<FrameRecord> SampleFrames() {
    // Frame 1 carries nearly everything at once: a step, a screen size, input, a pause, advert
    // deliveries, a save result and an address.
    FrameRecord first;
    first.delta = 0.0166712345;
    first.screen = ScreenSize{540, 960, 2.f};
    using T = engine::InputEvent::Type;
    for (const engine::InputEvent& in : {engine::InputEvent::Pointer(T::PointerDown, 120.5f, 600.f),
                                         engine::InputEvent::Pointer(T::PointerMove, 130.f, 601.f),
                                         engine::InputEvent::Pointer(T::PointerUp, 130.f, 601.f),
                                         engine::InputEvent::ForKey(T::KeyDown, engine::Key::Escape),
                                         engine::InputEvent::ForKey(T::KeyUp, engine::Key::Escape)}) {
        ExternalEvent e;
        e.input = in;
        first.events.push_back(e);
    }
    ExternalEvent pause;
    pause.kind = ExternalEvent::Kind::WindowPause;
    pause.paused = true;
    first.events.push_back(pause);
    ExternalEvent release;
    release.input.type = T::ReleaseAll;
    first.events.push_back(release);
    AdDeliveryRecord init;
    init.network = 1;
    init.sequence = 1;
    AdDeliveryRecord loaded;
    // 300 does not fit in one byte; a sequence cut to 8 bits would come back as 44.
    loaded.sequence = 300;
    loaded.report = engine::AdvertReport{"admob", engine::AdvertType::Rewarded, "loaded", false};
    first.deliveries = {init, loaded};
    // False here and true in the sixth frame, so both results of a save cross the file.
    first.progressSaved = false;
    first.urls = {{"https://example.org/a", false}};

    FrameRecord fifth;
    fifth.delta = 1.0 / 3.0;
    FrameRecord sixth;
    sixth.urls = {{"market://details?id=x", true}};
    sixth.progressSaved = true;
    // Frames 2 to 4 are empty and are written as a single block. Hence block index 1 stands for
    // three frames, index 2 for frame 5 and index 3 for frame 6, which the tests below count on.
    return {first, {}, {}, {}, fifth, sixth};
}

// Gives the tests a well-formed file and the means to break it at a chosen place. Written makes
// the bytes through the real writer, Blocks finds the block boundaries in them, and Block,
// CountBlock and WithBlocks build pieces by hand. A block is a varint size, the payload, and a
// 4-byte checksum of the payload.
class ReplayFileTest : public ::testing::Test {
  protected:
    /// The bytes of a file holding the sample; `closed` false: as a run killed after its last
    /// frame leaves it (every frame written, no end block).
    std::string Written(bool closed = true) {
        const fs::path file = dir_.path() / "sample.replay";
        ReplayWriter writer(file, SampleHeader());
        for (const FrameRecord& f : SampleFrames())
            writer.Append(f);
        EXPECT_TRUE(writer.Flush());
        // Read while the writer is still open, so nothing its destructor may do can reach the
        // returned bytes.
        if (!closed) return testing_support::FileText(file);
        EXPECT_TRUE(writer.Close());
        return testing_support::FileText(file);
    }

    /// Where each block starts: [0] the first frame's, ... the end block's last.
    static std::vector<std::size_t> Blocks(const std::string& bytes) {
        std::vector<std::size_t> starts;
        // The header begins right after the first newline. Only well-formed bytes may be passed
        // in: sizes are followed as they stand and no checksum is looked at.
        std::size_t at = bytes.find('\n') + 1;
        ByteReader header(std::string_view(bytes).substr(at));
        // Skips the 4-byte length, the JSON of that length and its 4-byte checksum.
        at += 4 + header.GetU32() + 4;
        while (at < bytes.size()) {
            starts.push_back(at);
            ByteReader r(std::string_view(bytes).substr(at));
            const std::uint64_t size = r.GetVarint();
            // position() is the number of bytes the size itself took. A 2-byte payload whose size
            // fits one byte makes a block of 1 + 2 + 4 = 7 bytes, so the next one starts 7 further
            // on.
            at += r.position() + size + 4;
        }
        return starts;
    }

    /// A block holding `payload` with its right checksum.
    static std::string Block(const std::string& payload) {
        std::string out;
        ByteWriter w(out);
        w.PutVarint(payload.size());
        // The writer appends to the same string, so adding the payload directly places it between
        // the size and the checksum.
        out += payload;
        // The checksum covers the payload and not the size in front of it.
        w.PutU32(Crc32(payload));
        return out;
    }

    /// The bytes of a file: the sample's magic line and header, then `blocks`.
    static std::string WithBlocks(const std::vector<std::string>& blocks) {
        // Spelled out here instead of taken from the writer, so a change of the format's first
        // line shows up as a failing test.
        std::string out = "RINGFALL REPLAY 1\n";
        const std::string json = EncodeHeader(SampleHeader());
        ByteWriter w(out);
        w.PutU32(static_cast<std::uint32_t>(json.size()));
        out += json;
        w.PutU32(Crc32(json));
        for (const std::string& block : blocks)
            out += block;
        return out;
    }

    /// A block of `item` followed by the varint `n` (a run of empty frames, the end).
    static std::string CountBlock(std::uint8_t item, std::uint64_t n) {
        // The tests pass 0x7E for a run of empty frames and 0x7F for the end record; both are a
        // tag byte followed by a count.
        std::string payload;
        ByteWriter w(payload);
        w.PutU8(item);
        w.PutVarint(n);
        return Block(payload);
    }

    testing_support::TempDir dir_{"ringfall-replay-file"};
};

TEST_F(ReplayFileTest, WhatIsWrittenReadsBackExactlyFrameForFrame) {
    const std::string bytes = Written();
    // 18 is the length of the magic line with its newline.
    EXPECT_EQ(bytes.substr(0, 18), "RINGFALL REPLAY 1\n");
    const ReplayFile file = ReplayFile::Parse(bytes, "sample");
    EXPECT_TRUE(file.complete);
    EXPECT_EQ(file.header, SampleHeader());
    // Compares the parsed frames with a sequence built from the six originals, so the three frames
    // folded into one block must come back as three.
    EXPECT_EQ(file.frames, FrameSequence(SampleFrames()));
    EXPECT_EQ(Blocks(bytes).size(), 5u)
        << "frame 1, the three empty frames in one block, frames 5 and 6, the end";
}

TEST_F(ReplayFileTest, ARunKilledBetweenTwoFramesLeavesAReplayOfEveryFrameBefore) {
    const ReplayFile file = ReplayFile::Parse(Written(false), "killed");
    // Without an end block the frames still read; the missing block shows only in `complete`.
    EXPECT_FALSE(file.complete);
    EXPECT_EQ(file.frames, FrameSequence(SampleFrames()));
    // Cut at a block boundary by hand too: the frames before it, and no more.
    const std::string bytes = Written();
    // The third block starts frame 5, so the cut keeps frame 1 and the run of three: 1 + 3 = 4
    // frames.
    const ReplayFile cut = ReplayFile::Parse(bytes.substr(0, Blocks(bytes)[2]), "cut");
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.frames.size(), 4u);
}

TEST_F(ReplayFileTest, BrokenFilesAreRefusedWithWhereTheyBreak) {
    const std::string good = Written();
    const std::vector<std::size_t> blocks = Blocks(good);
    const std::size_t headerAt = good.find('\n') + 1;
    const auto flip = [](std::string bytes, std::size_t at) {
        // XOR with 0x20 turns exactly one bit, so the byte is sure to change while the length and
        // every later offset stay the same.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        return bytes;
    };
    // Needs a block after `index`, because it resumes at the next block's start. The end block has
    // none, which is why its replacement is put together separately below.
    const auto replaceBlock = [&](std::size_t index, const std::string& block) {
        return good.substr(0, blocks[index]) + block + good.substr(blocks[index + 1]);
    };
    std::string endCounting9;
    {
        std::string payload;
        ByteWriter w(payload);
        w.PutU8(0x7F);
        w.PutVarint(9);
        // The block has a right checksum, so the file gets past that test and is refused for its
        // count: 9 against the 6 frames before it.
        endCounting9 = good.substr(0, blocks.back()) + Block(payload);
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Each entry is broken in one way, so the message must come from the check it is meant for.
    // Blocks made with Block carry right checksums, which takes the reader past the checksum to
    // the content: in "\x13\xf0" the second byte is the unknown key, 0xf0 = 240. Payloads with a
    // zero byte pass their length to std::string, since a plain literal would end at the zero.
    const std::vector<Case> cases = {
        {"an empty file", "", "'f' is not a Ringfall replay"},
        {"another kind of file", "\x89PNG\r\n\x1a\n....", "'f' is not a Ringfall replay"},
        {"another format version", "RINGFALL REPLAY 2\n" + good.substr(headerAt),
         "is in replay format 2; this build reads format 1"},
        {"cut off in its header", good.substr(0, headerAt + 20), "is cut off in its header"},
        {"a damaged header", flip(good, headerAt + 30), "has a damaged header (its checksum does not match)"},
        {"cut off inside frame 5", good.substr(0, blocks[2] + 3),
         "is cut off in frame 5 (the file ends inside its record)"},
        {"a damaged frame 1", flip(good, blocks[0] + 5),
         "is damaged in frame 1 (its record fails its checksum)"},
        {"a damaged frame 6", flip(good, blocks[3] + 3),
         "is damaged in frame 6 (its record fails its checksum)"},
        {"an item from another build in frame 5", replaceBlock(2, Block("\x66")),
         "is damaged in frame 5: it holds an item this build does not know (tag 0x66)"},
        {"an item cut short in frame 5", replaceBlock(2, Block(std::string("\x01\x00", 2))),
         "is damaged in frame 5: its record ends in the middle of an item"},
        {"a key this build does not have", replaceBlock(2, Block("\x13\xf0")), "names key 240"},
        {"a screen of no size", replaceBlock(2, Block(std::string("\x02\x00\x10\x00\x00\x80\x3f", 7))),
         "is damaged in frame 5: its screen size is out of range"},
        {"an end record counting other frames", endCounting9,
         "its end record counts 9 frames, the file holds 6"},
        {"bytes after the end record", good + "x", "goes on after its end record (after frame 6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReplayFile::Parse(c.bytes, "f");
            // Reached only if Parse returns; a broken file that is accepted has to fail the test
            // as much as a wrong message does.
            ADD_FAILURE() << "read without complaint";
        } catch (const ReplayError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
        }
    }
}

TEST_F(ReplayFileTest, RunsOfEmptyFramesTakeNoMemoryWhateverTheyCount) {
    // About a year of frames at 60 a second in a few bytes, then one frame with something in it.
    constexpr std::uint64_t kRun = 1'800'000'000;
    FrameRecord last;
    last.urls = {{"https://example.org/", true}};
    std::string lastPayload;
    // Gives the bare payload; Block adds the size and the checksum around it.
    EncodeFrame(last, lastPayload);
    // The end record counts frames, not blocks, so it must say kRun + 1 for a file of one run
    // block and one frame block.
    const std::string bytes =
        WithBlocks({CountBlock(0x7E, kRun), Block(lastPayload), CountBlock(0x7F, kRun + 1)});
    const ReplayFile file = ReplayFile::Parse(bytes, "long");
    EXPECT_TRUE(file.complete);
    // An ASSERT, because the lookups below would run past the end of a shorter sequence.
    ASSERT_EQ(file.frames.size(), kRun + 1);
    EXPECT_TRUE(file.frames[0].empty());
    // Indices start at 0, so the run fills 0 to kRun - 1 and the frame with the address sits at
    // kRun. These three lookups check both edges of the run.
    EXPECT_TRUE(file.frames[kRun - 1].empty());
    EXPECT_EQ(file.frames[kRun], last);
    // Runs that add up to more frames than any run could have are damage.
    try {
        // One run of 1,800,000,000 was accepted above, two make 3,600,000,000 and are refused. The
        // message names the first frame of the second run, 1,800,000,001, and no end record is
        // needed to get there.
        ReplayFile::Parse(WithBlocks({CountBlock(0x7E, kRun), CountBlock(0x7E, kRun)}), "f");
        ADD_FAILURE() << "read without complaint";
    } catch (const ReplayError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("is damaged in frame 1800000001 (a run of empty frames"));
    }
}

TEST_F(ReplayFileTest, OnlyARegularFileOfAReplaysSizeIsRead) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& at)> make;
        const char* message;
    };
    // The '%' in each message stands for the path, which is known only once the temporary folder
    // exists.
    const Case cases[] = {
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
         "cannot read the replay '%': it is a FIFO, not a file"},
        {"a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         "cannot read the replay '%': it is a character device, not a file"},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); },
         "cannot read the replay '%': it is a folder, not a file"},
        {"a file larger than any replay",
         [](const fs::path& at) {
             std::ofstream(at) << "RINGFALL REPLAY 1\n";
             // The file begins as a replay does and is stretched to one byte over the limit,
             // 33,554,432 + 1, so its size is the only thing to object to at this point. Resizing
             // fills the rest with zeros without writing them out.
             fs::resize_file(at, ReplayFile::kLargestFile + 1);
         },
         "the replay '%' holds 33554433 bytes, more than the 32 MiB a replay may have"},
        {"a large file that is not a replay",
         [](const fs::path& at) {
             std::ofstream(at) << "not a replay at all\n";
             // One byte under the limit, so the size passes and the refusal has to come from the
             // first line.
             fs::resize_file(at, ReplayFile::kLargestFile - 1);
         },
         "'%' is not a Ringfall replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path at = dir_.path() / c.name;
        // Must happen before the child is started, which then finds the file in place. An ASSERT
        // inside `make` leaves only that lambda.
        c.make(at);
        std::string message = c.message;
        // Replaces the first '%', so a message must hold one and have none before the path's
        // place.
        message.replace(message.find('%'), 1, at.string());
        // In a child: a read that waits for ever on the FIFO fails the test instead of hanging it.
        EXPECT_EXIT(
            {
                alarm(20);
                try {
                    // If this blocks, the alarm kills the child after 20 seconds. Death by a
                    // signal is not an exit with code 3, so the test fails.
                    ReplayFile::Read(at);
                    std::fprintf(stderr, "read without complaint\n");
                } catch (const ReplayError& e) {
                    // The death test matches what the child writes to stderr, so the message has
                    // to go there.
                    std::fprintf(stderr, "%s\n", e.what());
                    // Code 3 marks a refusal and 0 a read that went through. _Exit leaves at once,
                    // without running the exit handlers and static destructors the child
                    // inherited.
                    std::_Exit(3);
                }
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(3), ::testing::HasSubstr(message));
    }
}

TEST_F(ReplayFileTest, AWriterStopsAtTheLargestReplayAndLeavesAFileThatReads) {
    const fs::path path = dir_.path() / "long.replay";
    ReplayWriter writer(path, SampleHeader());
    FrameRecord frame;
    // An address of 1 MiB per frame reaches the limit in few steps: 32 of them already fill 32
    // MiB, with no room for the header and the block framing.
    frame.urls = {{std::string(1 << 20, 'u'), true}};
    std::size_t appended = 0;
    // Flush reports whether the previous append was written, so the loop ends one append after the
    // last frame that fitted. The cap of 40 keeps a writer without a limit from running on for
    // ever.
    while (appended < 40 && writer.Flush()) {
        writer.Append(frame);
        ++appended;
    }
    EXPECT_LT(appended, 40u);
    EXPECT_THAT(writer.error(), ::testing::HasSubstr("reached the 32 MiB a replay may have"));
    // After reaching the limit the writer cannot be closed successfully, and the file is left
    // without an end block, as `complete` shows below.
    EXPECT_FALSE(writer.Close());
    EXPECT_LE(fs::file_size(path), ReplayFile::kLargestFile);
    const ReplayFile file = ReplayFile::Read(path);
    EXPECT_FALSE(file.complete);
    // The last append is the one that was turned away, so it is counted in `appended` but is not
    // in the file.
    EXPECT_EQ(file.frames.size(), appended - 1) << "every frame written before the limit";
}

TEST_F(ReplayFileTest, AForgedHeaderIsRefusedNamingTheFieldThatIsWrong) {
    // The forgeries change the parsed JSON and dump it again, so DecodeHeader always gets
    // well-formed JSON with a wrong value in it. No checksum is involved at this level.
    const nlohmann::json good = nlohmann::json::parse(EncodeHeader(SampleHeader()));
    struct Case {
        const char* name;
        std::function<void(nlohmann::json& j)> forge;
        const char* message;
    };
    // JSON has no infinity or NaN, but the header keeps the step as the bits of a float. As an
    // integer either pattern passes through JSON, and only a check on the decoded float can catch
    // it.
    const auto inf = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity());
    const auto nan = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN());
    // The values aim at conversions that would go wrong quietly. 4294967356 is 2^32 + 60, so
    // cutting it to 32 bits would give a believable frame rate of 60; 1e300 is outside the range
    // of every integer type and of float.
    const Case cases[] = {
        {"a seed that is a huge float", [](nlohmann::json& j) { j["seed"] = 1e300; }, "a seed that is not"},
        {"a negative seed", [](nlohmann::json& j) { j["seed"] = -1; }, "a seed that is not"},
        {"a frame rate that is a huge float", [](nlohmann::json& j) { j["targetFrameRate"] = 1e300; },
         "a frame rate that is not"},
        {"a frame rate of no frames", [](nlohmann::json& j) { j["targetFrameRate"] = 0; },
         "a frame rate that is not"},
        {"a frame rate beyond an int", [](nlohmann::json& j) { j["targetFrameRate"] = 4294967356u; },
         "a frame rate that is not"},
        {"a frame rate as text", [](nlohmann::json& j) { j["targetFrameRate"] = "60"; },
         "a frame rate that is not"},
        {"an infinite step", [&](nlohmann::json& j) { j["fixedDeltaTime"] = inf; },
         "a fixed step that is not"},
        {"a step that is not a number", [&](nlohmann::json& j) { j["fixedDeltaTime"] = nan; },
         "a fixed step that is not"},
        {"a step of no time", [](nlohmann::json& j) { j["fixedDeltaTime"] = 0; }, "a fixed step that is not"},
        {"a negative step",
         [](nlohmann::json& j) { j["fixedDeltaTime"] = std::bit_cast<std::uint32_t>(-0.02f); },
         "a fixed step that is not"},
        {"step bits that are a huge float", [](nlohmann::json& j) { j["fixedDeltaTime"] = 1e300; },
         "a fixed step (its bits) that is not"},
        {"a zero pixel scale", [](nlohmann::json& j) { j["screen"]["pixelScale"] = 0; },
         "a pixel scale that is not"},
        {"a pixel scale beyond a float", [](nlohmann::json& j) { j["screen"]["pixelScale"] = 1e300; },
         "a pixel scale that is not"},
        {"a huge screen", [](nlohmann::json& j) { j["screen"]["width"] = 1e300; },
         "a screen width that is not"},
        {"a screen wider than any", [](nlohmann::json& j) { j["screen"]["width"] = 100000; },
         "a screen width that is not a whole number from 1 to 65536"},
        {"a screen of no height", [](nlohmann::json& j) { j["screen"]["height"] = 0; },
         "a screen height that is not"},
        {"a stored integer that is a huge float",
         [](nlohmann::json& j) { j["store"][0]["value"]["integer"] = -1e300; },
         "a stored value of 'CurrentLevel' that is not"},
        {"a stored type that is a huge float",
         [](nlohmann::json& j) { j["store"][0]["value"]["type"] = 1e300; },
         "a stored value of 'CurrentLevel' (its type) that is not"},
        {"stored float bits that are negative",
         [](nlohmann::json& j) { j["store"][1]["value"]["real"] = -5; },
         "a stored value of 'Volume' (its bits) that is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so one forgery does not hide behind the one before.
        nlohmann::json forged = good;
        c.forge(forged);
        try {
            DecodeHeader(forged.dump());
            ADD_FAILURE() << "read without complaint";
        } catch (const ReplayError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
        }
    }
    // Shows that parsing and dumping alone do no harm, so the refusals above are due to the forged
    // values.
    EXPECT_EQ(DecodeHeader(good.dump()), SampleHeader()) << "the header as written reads";

    // A key from the file is named in the message as the log may show it.
    nlohmann::json hostile = good;
    // The key starts with the escape sequence that clears a terminal and runs to 5,004 characters.
    hostile["store"][0]["key"] = "\x1b[2J" + std::string(5000, 'k');
    // The odd key alone would not bring up this message; the wrong type of the value makes the
    // decoder refuse and name the key.
    hostile["store"][0]["value"]["integer"] = "ten";
    try {
        DecodeHeader(hostile.dump());
        ADD_FAILURE() << "read without complaint";
    } catch (const ReplayError& e) {
        const std::string message = e.what();
        EXPECT_THAT(message, ::testing::HasSubstr("a stored value of '?[2Jkkk"));
        // The escape character must be gone, shown as '?' above, and the key shortened: with all
        // its 5,004 characters the message could not stay under 300.
        EXPECT_EQ(message.find('\x1b'), std::string::npos);
        EXPECT_LT(message.size(), 300u);
    }
}

TEST_F(ReplayFileTest, AFileThatCannotBeReadOrWrittenSaysSo) {
    EXPECT_THROW(ReplayFile::Read(dir_.path() / "none.replay"), ReplayError);
    try {
        // The folders "no/such" do not exist and the writer does not create them, so the
        // constructor itself has to throw.
        ReplayWriter writer(dir_.path() / "no" / "such" / "folder.replay", SampleHeader());
        ADD_FAILURE() << "written";
    } catch (const ReplayError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("cannot write the replay"));
    }
}

TEST_F(ReplayFileTest, AReplayOfAnotherBuildIsRefusedNamingWhatDiffers) {
    const fs::path assets = dir_.path() / "assets";
    fs::create_directories(assets / "UI");
    const auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the folder is digested.
        std::ofstream(assets / name, std::ios::binary) << text;
    };
    write("a.json", "{}");
    write("UI/b.json", "{\"x\": 1}");
    ReplayHeader recorded;
    recorded.game = "ringfall 0.1.0";
    recorded.assets = DigestAssets(assets);
    ASSERT_EQ(recorded.assets.size(), 2u);
    // Paths are relative to the folder and compared byte by byte: 'U' (0x55) comes before 'a'
    // (0x61), which puts UI/b.json first.
    EXPECT_EQ(recorded.assets[1].path, "a.json") << "sorted by path";

    struct Case {
        const char* name;
        std::string game;
        std::function<void()> change;
        const char* message;  ///< Empty: it matches.
    };
    // The changes add up, since every case works on the same folder: a.json stays edited while the
    // missing and the new file are tested. The first two cases need the untouched folder and must
    // stay in front; the later ones look only for their own part of the message.
    const std::vector<Case> cases = {
        {"the same build", "ringfall 0.1.0", [] {}, ""},
        {"another version", "ringfall 0.2.0", [] {},
         "it was recorded with ringfall 0.1.0, this is ringfall 0.2.0"},
        {"an edited asset", "ringfall 0.1.0", [&] { write("a.json", "{ }"); },
         "the settings assets differ: a.json differs"},
        {"a missing asset", "ringfall 0.1.0", [&] { fs::remove(assets / "UI/b.json"); },
         "UI/b.json is missing here"},
        {"a new asset", "ringfall 0.1.0", [&] { write("c.json", "{}"); }, "c.json is not in the recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const std::string mismatch = DescribeBuildMismatch(recorded, c.game, assets);
        // True when the message has at least one character; an empty one asks for a full match, so
        // any text at all is then a failure.
        if (*c.message) {
            EXPECT_THAT(mismatch, ::testing::HasSubstr(c.message));
        } else {
            EXPECT_EQ(mismatch, "");
        }
    }
}

TEST_F(ReplayFileTest, AssetDigestsAreTheSha256OfTheFilesBytes) {
    // The published test vectors, the longest spanning many read buffers.
    struct Case {
        const char* name;
        std::string bytes;
        const char* sha256;
    };
    const std::vector<Case> cases = {
        {"empty.json", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc.json", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"million.json", std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    const fs::path assets = dir_.path() / "vectors";
    fs::create_directories(assets);
    for (const Case& c : cases)
        std::ofstream(assets / c.name, std::ios::binary) << c.bytes;
    const std::vector<AssetDigest> digests = DigestAssets(assets);
    // An ASSERT on the count catches a file that was left out or an extra one before the lookups
    // by name.
    ASSERT_EQ(digests.size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Looked up by path because the digests come sorted, abc before empty, and not in the
        // order of the cases.
        const auto it = std::find_if(digests.begin(), digests.end(),
                                     [&](const AssetDigest& d) { return d.path == c.name; });
        ASSERT_NE(it, digests.end());
        EXPECT_EQ(it->sha256, c.sha256);
    }
}

}  // namespace
