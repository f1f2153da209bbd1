/*
 * Loads a replay into a header and a frame sequence, throwing ReplayError at the first thing
 * wrong. Read checks the file's kind, size and first line, then passes the bytes to Parse, which
 * works on memory alone. After the magic line come the header's length, JSON and checksum, then
 * records of length, payload and checksum; a checksum is tested before its payload is decoded. A
 * payload is a run of empty frames, the end record, or one frame's items for DecodeFrame. A file
 * that stops cleanly between records still loads, with `complete` unset.
 */
#include "engine/replay/replay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/file_kind.h"
#include "engine/replay/byte_reader.h"
#include "engine/replay/crc.h"
#include "engine/replay/frame_codec.h"
#include "engine/replay/replay_error.h"
#include "engine/replay/replay_format.h"

namespace engine::replay {

namespace {

constexpr std::size_t kMagicLineLimit = 64;
constexpr std::uint32_t kHeaderLimit = 16u << 20;
// More frames than a run of a year at 60 frames a second: a count beyond it is damage.
constexpr std::uint64_t kFrameLimit = 60ull * 60 * 24 * 366 * 60;

/// Checks the magic line at the start of `bytes`; the offset just past it.
std::size_t CheckMagicLine(std::string_view bytes, const std::string& name) {
    // The newline must fall within the first 64 bytes, which is also as much as Read has loaded
    // when it first calls this.
    const std::size_t newline = bytes.substr(0, kMagicLineLimit).find('\n');
    const std::string_view magic = kMagic;
    if (bytes.substr(0, magic.size()) != magic || newline == std::string_view::npos)
        throw ReplayError("'" + name +
                          "' is not a Ringfall replay (it does not start with \"RINGFALL REPLAY\")");
    const std::string version(bytes.substr(magic.size(), newline - magic.size()));
    // Compared as text, so a leading zero or a trailing carriage return counts as another version.
    if (version != std::to_string(kFormatVersion)) {
        throw ReplayError("the replay '" + name + "' is in replay format " + version +
                          "; this build reads format " + std::to_string(kFormatVersion) +
                          " (replay it with the build that recorded it, or record it again)");
    }
    return newline + 1;
}

// Closes the descriptor on the throwing paths too. Copying is deleted because two owners would
// close the same number twice.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

/// Reads on into `into` until the end of the file or until it holds `limit` bytes; false on a read
/// error (errno says which).
bool ReadUpTo(int fd, std::string& into, std::size_t limit) {
    constexpr std::size_t kChunk = 64 * 1024;
    while (into.size() < limit) {
        const std::size_t start = into.size();
        // Grows the string first, reads into the new part, then cuts it back to what arrived. With
        // an empty string and a limit of 64, a 10-byte file grows it to 64 and leaves 10.
        into.resize(std::min(limit, start + kChunk));
        const ssize_t n = ::read(fd, into.data() + start, into.size() - start);
        // An interrupted read delivered nothing: the growth is undone and the read tried again.
        if (n < 0 && errno == EINTR) {
            into.resize(start);
            continue;
        }
        // A failed read counts as zero bytes, so the unused part is dropped before the error is
        // returned.
        into.resize(start + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0) return false;
        if (n == 0) break;
    }
    return true;
}

}  // namespace

ReplayFile ReplayFile::Read(const std::filesystem::path& file) {
    const std::string name = file.string();
    const auto cannot = [&](const std::string& why) {
        return ReplayError("cannot read the replay '" + name + "': " + why);
    };
    // A FIFO or a device would be read without end: only a regular file is opened.
    struct stat found {};
    if (::stat(file.c_str(), &found) != 0) throw cannot(std::strerror(errno));
    if (!S_ISREG(found.st_mode))
        throw cannot(std::string("it is ") + FileKindOf(found.st_mode) + ", not a file");
    // The path may have changed since stat(). O_NONBLOCK keeps the open from waiting for a writer
    // should it now be a FIFO, and the fstat() below judges the file that was really opened.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) throw cannot(std::strerror(errno));
    if (::fstat(fd.get(), &found) != 0) throw cannot(std::strerror(errno));
    if (!S_ISREG(found.st_mode))
        throw cannot(std::string("it is ") + FileKindOf(found.st_mode) + ", not a file");
    const auto tooLarge = [&](std::uintmax_t bytes) {
        return ReplayError("the replay '" + name + "' holds " + std::to_string(bytes) +
                           " bytes, more than the " + std::to_string(kLargestFile >> 20) +
                           " MiB a replay may have");
    };
    if (static_cast<std::uintmax_t>(found.st_size) > kLargestFile)
        throw tooLarge(static_cast<std::uintmax_t>(found.st_size));
    // Whatever is not a replay is known by its first line: nothing more of it is read.
    std::string bytes;
    if (!ReadUpTo(fd.get(), bytes, kMagicLineLimit)) throw cannot(std::strerror(errno));
    CheckMagicLine(bytes, name);
    // The second read appends after the bytes already held, so the first line is not read twice.
    bytes.reserve(static_cast<std::size_t>(found.st_size));
    // One byte beyond the limit tells a file that grew since.
    if (!ReadUpTo(fd.get(), bytes, kLargestFile + 1)) throw cannot(std::strerror(errno));
    if (bytes.size() > kLargestFile) throw tooLarge(bytes.size());
    return Parse(bytes, name);
}

ReplayFile ReplayFile::Parse(std::string_view bytes, const std::string& name) {
    const std::string of = "the replay '" + name + "'";
    // Read has already tested this line; here the call also gives the offset where the binary part
    // starts.
    const std::size_t headerAt = CheckMagicLine(bytes, name);

    ByteReader r(bytes.substr(headerAt));
    ReplayFile out;
    const std::uint32_t headerSize = r.GetU32();
    // Tested before the bytes are taken, so an absurd length is reported as damage and not as a
    // file cut short.
    if (r.ok() && headerSize > kHeaderLimit)
        throw ReplayError(of + " has a damaged header (its length is wrong)");
    const std::string_view headerJson = r.GetBytes(headerSize);
    const std::uint32_t headerCrc = r.GetU32();
    if (!r.ok()) throw ReplayError(of + " is cut off in its header");
    if (Crc32(headerJson) != headerCrc)
        throw ReplayError(of + " has a damaged header (its checksum does not match)");
    try {
        out.header = DecodeHeader(std::string(headerJson));
    } catch (const ReplayError& e) {
        // Thrown again to put the replay's name in front of the message.
        throw ReplayError(of + ": " + e.what());
    }

    while (!r.atEnd()) {
        // Numbers frames from 1: with 41 frames held, the record being read is frame 42.
        const std::string where = std::to_string(out.frames.size() + 1);
        if (out.complete)
            throw ReplayError(of + " goes on after its end record (after frame " +
                              std::to_string(out.frames.size()) + ")");
        const std::uint64_t size = r.GetVarint();
        const std::string_view payload = r.GetBytes(static_cast<std::size_t>(size));
        const std::uint32_t crc = r.GetU32();
        // One test covers all three reads, because a failed reader stays failed.
        if (!r.ok())
            throw ReplayError(of + " is cut off in frame " + where + " (the file ends inside its record)");
        if (Crc32(payload) != crc)
            throw ReplayError(of + " is damaged in frame " + where + " (its record fails its checksum)");
        if (!payload.empty() && static_cast<FrameItem>(payload[0]) == FrameItem::EmptyFrames) {
            ByteReader run(payload.substr(1));
            const std::uint64_t count = run.GetVarint();
            // Written as a subtraction because adding a huge count to the size could wrap round
            // and look small. The record must hold the tag and the count and nothing else.
            if (!run.ok() || !run.atEnd() || count == 0 || count > kFrameLimit - out.frames.size())
                throw ReplayError(of + " is damaged in frame " + where +
                                  " (a run of empty frames is malformed)");
            out.frames.AppendEmpty(static_cast<std::size_t>(count));
            continue;
        }
        if (!payload.empty() && static_cast<FrameItem>(payload[0]) == FrameItem::End) {
            ByteReader end(payload.substr(1));
            const std::uint64_t count = end.GetVarint();
            if (!end.ok() || !end.atEnd())
                throw ReplayError(of + " is damaged in frame " + where + " (its end record is malformed)");
            // Checksums cover single records, so a whole record lost from the middle shows only
            // here: the end record says 100, the file holds 99.
            if (count != out.frames.size()) {
                throw ReplayError(of + " is damaged: its end record counts " + std::to_string(count) +
                                  " frames, the file holds " + std::to_string(out.frames.size()));
            }
            out.complete = true;
            // Goes round again so that any bytes left over meet the test at the top of the loop.
            continue;
        }
        // An empty payload also gets here, and decodes to a frame into which nothing came.
        FrameRecord frame;
        std::string error;
        if (!DecodeFrame(payload, frame, error))
            throw ReplayError(of + " is damaged in frame " + where + ": " + error);
        out.frames.push_back(std::move(frame));
    }
    return out;
}

}  // namespace engine::replay
