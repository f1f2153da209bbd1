#pragma once
// A read-only view of a whole file through the page cache. Nothing is copied when it is opened: a
// page is read when something first looks at it, so a large asset that a run never plays (music
// in a headless run) costs no memory of the process's own. The file stays open while it is mapped;
// if it is cut short underneath, bytes() gives nothing rather than pages that are no longer there.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

class MappedFile {
  public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    /// Maps `path`; false with `error` saying why (it cannot be opened, is not a regular file, or
    /// cannot be mapped). An empty file maps to no bytes.
    bool Open(const std::filesystem::path& path, std::string& error);

    /// The file's bytes; empty once the file on disk has become shorter than the mapping.
    std::span<const std::uint8_t> bytes() const;
    bool isOpen() const { return fd_ >= 0; }

  private:
    void Close() noexcept;

    int fd_ = -1;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace engine
