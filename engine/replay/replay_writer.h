#pragma once
// Writes a replay file as the run goes: the magic line and header at once, then frames as they
// are appended, reaching the file in whole blocks at each Flush, so a process killed at any
// moment leaves a file that ends between two frames. Runs of frames in which nothing came in
// are written as one block.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/replay/frame_record.h"
#include "engine/replay/replay_header.h"

namespace engine::replay {

class ReplayWriter {
  public:
    /// Creates (or replaces) `file` and writes the magic line and `header`; throws ReplayError
    /// saying why when it cannot.
    ReplayWriter(const std::filesystem::path& file, const ReplayHeader& header);
    /// Closes the file (with its end block) if Close was not called.
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    /// Adds the next frame; it reaches the file at the next Flush.
    void Append(const FrameRecord& frame);
    /// Writes every frame appended so far; false once a write has failed or the file would grow
    /// beyond ReplayFile::kLargestFile (it then ends at its last whole frame).
    bool Flush();
    /// Writes what waits and the end block, then closes; false when any write failed.
    bool Close();

    /// Bytes waiting for the next Flush.
    std::size_t pendingBytes() const { return pending_.size(); }
    std::uint64_t frames() const { return frames_; }
    /// Why writing failed; empty while it has not.
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    void AppendBlock(const std::string& payload);
    void EndEmptyRun();
    bool WriteAll(const std::string& bytes);

    std::filesystem::path path_;
    int fd_ = -1;
    std::string pending_;
    std::string scratch_;
    std::uint64_t frames_ = 0;
    std::uint64_t emptyRun_ = 0;
    std::uintmax_t written_ = 0;  ///< Bytes in the file so far.
    std::string error_;
};

}  // namespace engine::replay
