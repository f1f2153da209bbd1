/*
 * Loads a whole replay into memory and checks it from the front: the text line with the version,
 * the header, then block after block until the bytes run out. Each checksum is tested before its
 * bytes are decoded, so damage is reported as damage and not as odd values. The first payload byte
 * tells the special blocks from plain frames, and runs of empty frames are expanded to one entry
 * per frame. A failed check throws, so a caller gets no partly read replay.
 */
#include "engine/replay/replay_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/replay/byte_reader.h"
#include "engine/replay/frame_codec.h"
#include "engine/replay/replay_error.h"
#include "engine/replay/replay_format.h"

namespace engine::replay {

namespace {

constexpr std::size_t kMagicLineLimit = 64;
constexpr std::uint32_t kHeaderLimit = 16u << 20;
// More frames than a run of a year at 60 frames a second: a count beyond it is damage.
constexpr std::uint64_t kFrameLimit = 60ull * 60 * 24 * 366 * 60;

// No bytes give 0, zlib's starting value, so the block of an empty frame carries a zero checksum.
std::uint32_t Crc(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace

ReplayFile ReplayFile::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ReplayError("cannot read the replay '" + file.string() + "': " + std::strerror(errno));
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad())
        throw ReplayError("cannot read the replay '" + file.string() + "': " + std::strerror(errno));
    return Parse(bytes, file.string());
}

ReplayFile ReplayFile::Parse(std::string_view bytes, const std::string& name) {
    const std::string of = "the replay '" + name + "'";
    const std::size_t newline = bytes.substr(0, kMagicLineLimit).find('\n');
    const std::string_view magic = kMagic;
    if (bytes.substr(0, magic.size()) != magic || newline == std::string_view::npos)
        throw ReplayError("'" + name +
                          "' is not a Ringfall replay (it does not start with \"RINGFALL REPLAY\")");
    // The magic holds no newline, so after the test above the newline lies at or past its end and
    // the subtraction cannot wrap.
    const std::string version(bytes.substr(magic.size(), newline - magic.size()));
    if (version != std::to_string(kFormatVersion)) {
        throw ReplayError(of + " is in replay format " + version + "; this build reads format " +
                          std::to_string(kFormatVersion) +
                          " (replay it with the build that recorded it, or record it again)");
    }

    ByteReader r(bytes.substr(newline + 1));
    ReplayFile out;
    const std::uint32_t headerSize = r.GetU32();
    // A length above 16 MiB is called damage here; otherwise, in a smaller file, GetBytes would
    // fail and the file would be reported as cut off.
    if (r.ok() && headerSize > kHeaderLimit)
        throw ReplayError(of + " has a damaged header (its length is wrong)");
    const std::string_view headerJson = r.GetBytes(headerSize);
    const std::uint32_t headerCrc = r.GetU32();
    if (!r.ok()) throw ReplayError(of + " is cut off in its header");
    if (Crc(headerJson) != headerCrc)
        throw ReplayError(of + " has a damaged header (its checksum does not match)");
    try {
        out.header = DecodeHeader(std::string(headerJson));
    } catch (const ReplayError& e) {
        throw ReplayError(of + ": " + e.what());
    }

    while (!r.atEnd()) {
        // The number of the frame being read: with 120 frames read so far, a broken block is
        // reported in frame 121.
        const std::string where = std::to_string(out.frames.size() + 1);
        if (out.complete)
            throw ReplayError(of + " goes on after its end record (after frame " +
                              std::to_string(out.frames.size()) + ")");
        const std::uint64_t size = r.GetVarint();
        const std::string_view payload = r.GetBytes(static_cast<std::size_t>(size));
        const std::uint32_t crc = r.GetU32();
        // One test covers all three reads, as a failure in one makes the later ones fail too.
        if (!r.ok())
            throw ReplayError(of + " is cut off in frame " + where + " (the file ends inside its record)");
        if (Crc(payload) != crc)
            throw ReplayError(of + " is damaged in frame " + where + " (its record fails its checksum)");
        // An empty payload has no first byte to look at; it goes on to DecodeFrame, which gives an
        // empty frame.
        if (!payload.empty() && static_cast<FrameItem>(payload[0]) == FrameItem::EmptyFrames) {
            ByteReader run(payload.substr(1));
            const std::uint64_t count = run.GetVarint();
            // A count near 2^64 would wrap if added to the size, so it is compared with the room
            // left under the limit.
            if (!run.ok() || !run.atEnd() || count == 0 || count > kFrameLimit - out.frames.size())
                throw ReplayError(of + " is damaged in frame " + where +
                                  " (a run of empty frames is malformed)");
            out.frames.resize(out.frames.size() + static_cast<std::size_t>(count));
            continue;
        }
        if (!payload.empty() && static_cast<FrameItem>(payload[0]) == FrameItem::End) {
            ByteReader end(payload.substr(1));
            const std::uint64_t count = end.GetVarint();
            if (!end.ok() || !end.atEnd())
                throw ReplayError(of + " is damaged in frame " + where + " (its end record is malformed)");
            // Finds whole blocks that are gone, which the checksums of the remaining ones cannot
            // show.
            if (count != out.frames.size()) {
                throw ReplayError(of + " is damaged: its end record counts " + std::to_string(count) +
                                  " frames, the file holds " + std::to_string(out.frames.size()));
            }
            out.complete = true;
            continue;
        }
        FrameRecord frame;
        std::string error;
        if (!DecodeFrame(payload, frame, error))
            throw ReplayError(of + " is damaged in frame " + where + ": " + error);
        out.frames.push_back(std::move(frame));
    }
    return out;
}

}  // namespace engine::replay
