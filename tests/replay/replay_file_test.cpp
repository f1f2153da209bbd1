// The replay file: what is written reads back exactly; a file that is not a replay, of another
// format, damaged or cut off is refused with a message naming the frame where it breaks; a file
// whose recording run was killed between two frames reads up to its last frame; a replay made by
// another build is refused naming what differs.
#include <cmath>
#include <fstream>
#include <limits>

#include <zlib.h>

#include "engine/replay/asset_digest.h"
#include "engine/replay/build_check.h"
#include "engine/replay/byte_reader.h"
#include "engine/replay/byte_writer.h"
#include "engine/replay/replay_error.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_writer.h"
#include "tests/replay/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace engine::replay;

ReplayHeader SampleHeader() {
    ReplayHeader h;
    h.game = "ringfall test";
    h.seed = std::numeric_limits<std::uint64_t>::max();
    h.targetFrameRate = 60;
    h.fixedDeltaTime = 1.f / 60.f;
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
    h.store = {
        {"CurrentLevel", level}, {"Volume", nan}, {"SelectedSkin", bytes}, {"BestScore", std::nullopt}};
    h.screen = {540, 960, 2.f};
    return h;
}

/// Frames with every kind of item, and a run of empty frames.
std::vector<FrameRecord> SampleFrames() {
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
    loaded.sequence = 300;
    loaded.report = engine::AdvertReport{"admob", engine::AdvertType::Rewarded, "loaded", false};
    first.deliveries = {init, loaded};
    first.progressSaved = false;
    first.urls = {{"https://example.org/a", false}};

    FrameRecord fifth;
    fifth.delta = 1.0 / 3.0;
    FrameRecord sixth;
    sixth.urls = {{"market://details?id=x", true}};
    sixth.progressSaved = true;
    return {first, {}, {}, {}, fifth, sixth};
}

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
        if (!closed) return testing_support::FileText(file);
        EXPECT_TRUE(writer.Close());
        return testing_support::FileText(file);
    }

    /// Where each block starts: [0] the first frame's, ... the end block's last.
    static std::vector<std::size_t> Blocks(const std::string& bytes) {
        std::vector<std::size_t> starts;
        std::size_t at = bytes.find('\n') + 1;
        ByteReader header(std::string_view(bytes).substr(at));
        at += 4 + header.GetU32() + 4;
        while (at < bytes.size()) {
            starts.push_back(at);
            ByteReader r(std::string_view(bytes).substr(at));
            const std::uint64_t size = r.GetVarint();
            at += r.position() + size + 4;
        }
        return starts;
    }

    /// A block holding `payload` with its right checksum.
    static std::string Block(const std::string& payload) {
        std::string out;
        ByteWriter w(out);
        w.PutVarint(payload.size());
        out += payload;
        w.PutU32(static_cast<std::uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size()))));
        return out;
    }

    testing_support::TempDir dir_{"ringfall-replay-file"};
};

TEST_F(ReplayFileTest, WhatIsWrittenReadsBackExactlyFrameForFrame) {
    const std::string bytes = Written();
    EXPECT_EQ(bytes.substr(0, 18), "RINGFALL REPLAY 1\n");
    const ReplayFile file = ReplayFile::Parse(bytes, "sample");
    EXPECT_TRUE(file.complete);
    EXPECT_EQ(file.header, SampleHeader());
    EXPECT_EQ(file.frames, SampleFrames());
    EXPECT_EQ(Blocks(bytes).size(), 5u)
        << "frame 1, the three empty frames in one block, frames 5 and 6, the end";
}

TEST_F(ReplayFileTest, ARunKilledBetweenTwoFramesLeavesAReplayOfEveryFrameBefore) {
    const ReplayFile file = ReplayFile::Parse(Written(false), "killed");
    EXPECT_FALSE(file.complete);
    EXPECT_EQ(file.frames, SampleFrames());
    // Cut at a block boundary by hand too: the frames before it, and no more.
    const std::string bytes = Written();
    const ReplayFile cut = ReplayFile::Parse(bytes.substr(0, Blocks(bytes)[2]), "cut");
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.frames.size(), 4u);
}

TEST_F(ReplayFileTest, BrokenFilesAreRefusedWithWhereTheyBreak) {
    const std::string good = Written();
    const std::vector<std::size_t> blocks = Blocks(good);
    const std::size_t headerAt = good.find('\n') + 1;
    const auto flip = [](std::string bytes, std::size_t at) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        return bytes;
    };
    const auto replaceBlock = [&](std::size_t index, const std::string& block) {
        return good.substr(0, blocks[index]) + block + good.substr(blocks[index + 1]);
    };
    std::string endCounting9;
    {
        std::string payload;
        ByteWriter w(payload);
        w.PutU8(0x7F);
        w.PutVarint(9);
        endCounting9 = good.substr(0, blocks.back()) + Block(payload);
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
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
            ADD_FAILURE() << "read without complaint";
        } catch (const ReplayError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
        }
    }
}

TEST_F(ReplayFileTest, AFileThatCannotBeReadOrWrittenSaysSo) {
    EXPECT_THROW(ReplayFile::Read(dir_.path() / "none.replay"), ReplayError);
    try {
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
        std::ofstream(assets / name, std::ios::binary) << text;
    };
    write("a.json", "{}");
    write("UI/b.json", "{\"x\": 1}");
    ReplayHeader recorded;
    recorded.game = "ringfall 0.1.0";
    recorded.assets = DigestAssets(assets);
    ASSERT_EQ(recorded.assets.size(), 2u);
    EXPECT_EQ(recorded.assets[1].path, "a.json") << "sorted by path";

    struct Case {
        const char* name;
        std::string game;
        std::function<void()> change;
        const char* message;  ///< Empty: it matches.
    };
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
        if (*c.message) {
            EXPECT_THAT(mismatch, ::testing::HasSubstr(c.message));
        } else {
            EXPECT_EQ(mismatch, "");
        }
    }
}

}  // namespace
