#pragma once
// A replay file read back whole and checked before anything runs: a file that is not a replay,
// of another format version, damaged or cut off in the middle of a frame is refused with a
// message naming the frame where it breaks. A file that ends between two frames without its end
// block (the recording run was killed) is read up to its last whole frame.
//
// Replays come from elsewhere (attached to bug reports): what one takes in memory is bounded by
// its size, which is bounded too, and only regular files are read.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/replay/frame_sequence.h"
#include "engine/replay/replay_header.h"

namespace engine::replay {

struct ReplayFile {
    /// The largest replay read or written: over three hours of a player's drags in a window.
    static constexpr std::uintmax_t kLargestFile = 32u << 20;

    ReplayHeader header;
    FrameSequence frames;   ///< frames[0] is frame 1 of the run.
    bool complete = false;  ///< The end block was there.

    /// Reads and checks `file`; throws ReplayError saying what is wrong and where.
    static ReplayFile Read(const std::filesystem::path& file);
    /// The same from the file's bytes; `name` is how messages call it.
    static ReplayFile Parse(std::string_view bytes, const std::string& name);
};

}  // namespace engine::replay
