/*
 * Builds a replay file block by block: the constructor writes the header at once, Append gathers
 * frame blocks in pending_, and Flush sends them to the file. The first failure stays in error_
 * and stops later writes. Empty frames are only counted until another frame, a flush or the end
 * closes their run.
 */
#include "engine/replay/replay_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/replay/byte_writer.h"
#include "engine/replay/crc.h"
#include "engine/replay/frame_codec.h"
#include "engine/replay/replay_error.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_format.h"

namespace engine::replay {

ReplayWriter::ReplayWriter(const std::filesystem::path& file, const ReplayHeader& header) : path_(file) {
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throw ReplayError("cannot write the replay '" + file.string() + "': " + std::strerror(errno));
    std::string start = std::string(kMagic) + std::to_string(kFormatVersion) + "\n";
    const std::string json = EncodeHeader(header);
    ByteWriter w(start);
    w.PutU32(static_cast<std::uint32_t>(json.size()));
    start += json;
    // The checksum covers the JSON alone, not the length before it.
    w.PutU32(Crc32(json));
    if (!WriteAll(start)) {
        // The destructor does not run when a constructor throws, so the descriptor is closed here.
        const std::string why = error_;
        ::close(fd_);
        fd_ = -1;
        throw ReplayError("cannot write the replay '" + file.string() + "': " + why);
    }
}

ReplayWriter::~ReplayWriter() {
    Close();
}

void ReplayWriter::Append(const FrameRecord& frame) {
    ++frames_;
    // Frames A, empty, empty, B become three blocks, A, a run of 2 and B, while frames_ counts 4.
    if (frame.empty()) {
        ++emptyRun_;
        return;
    }
    // Must come before scratch_ is filled, because it uses the same buffer.
    EndEmptyRun();
    scratch_.clear();
    EncodeFrame(frame, scratch_);
    AppendBlock(scratch_);
}

void ReplayWriter::EndEmptyRun() {
    if (emptyRun_ == 0) return;
    scratch_.clear();
    ByteWriter w(scratch_);
    w.PutU8(static_cast<std::uint8_t>(FrameItem::EmptyFrames));
    w.PutVarint(emptyRun_);
    emptyRun_ = 0;
    AppendBlock(scratch_);
}

void ReplayWriter::AppendBlock(const std::string& payload) {
    ByteWriter w(pending_);
    w.PutVarint(payload.size());
    pending_ += payload;
    w.PutU32(Crc32(payload));
}

bool ReplayWriter::Flush() {
    EndEmptyRun();
    if (pending_.empty() || fd_ < 0) return error_.empty();
    // A file beyond the largest a replay may be could not be replayed: it ends between two frames
    // instead, as a killed run's does.
    if (error_.empty() && written_ + pending_.size() > ReplayFile::kLargestFile) {
        // With error_ set, WriteAll below writes none of the pending blocks.
        error_ =
            "it reached the " + std::to_string(ReplayFile::kLargestFile >> 20) + " MiB a replay may have";
    }
    const bool ok = WriteAll(pending_);
    // Cleared after a failure too, so unwritable blocks do not pile up in memory.
    pending_.clear();
    return ok;
}

bool ReplayWriter::Close() {
    if (fd_ < 0) return error_.empty();
    // An open run is closed first, since the end block has to be the last.
    EndEmptyRun();
    scratch_.clear();
    ByteWriter w(scratch_);
    w.PutU8(static_cast<std::uint8_t>(FrameItem::End));
    w.PutVarint(frames_);
    AppendBlock(scratch_);
    Flush();
    if (::close(fd_) != 0 && error_.empty()) error_ = std::strerror(errno);
    fd_ = -1;
    return error_.empty();
}

bool ReplayWriter::WriteAll(const std::string& bytes) {
    if (!error_.empty()) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // write may take only part of the bytes, so the loop goes on from done; a result of 0
        // counts as failure, or the loop might never end.
        if (n <= 0) {
            error_ = n < 0 ? std::strerror(errno) : "nothing could be written";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    written_ += bytes.size();
    return true;
}

}  // namespace engine::replay
