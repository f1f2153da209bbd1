/*
 * Maps a regular file read-only and owns both the descriptor and the mapping. Open fills the
 * members only after every step has succeeded, so a failed call leaves the object closed, and
 * Close returns it to that state from any other.
 */
#include "engine/assets/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

MappedFile::~MappedFile() {
    Close();
}

// The source is left with no descriptor and no mapping, so its destructor releases nothing.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // Releases the current mapping first, as the assignments below overwrite the only record
        // of it.
        Close();
        fd_ = std::exchange(other.fd_, -1);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void MappedFile::Close() noexcept {
    if (data_) munmap(const_cast<std::uint8_t*>(data_), size_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    data_ = nullptr;
    size_ = 0;
}

bool MappedFile::Open(const std::filesystem::path& path, std::string& error) {
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // mmap rejects a length of zero, so an empty file keeps data_ null yet still counts as open.
    if (size > 0) {
        void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        data_ = static_cast<const std::uint8_t*>(data);
    }
    fd_ = fd;
    size_ = size;
    return true;
}

std::span<const std::uint8_t> MappedFile::bytes() const {
    if (!data_) return {};
    // Reading a page past the file's new end would raise SIGBUS.
    struct stat info {};
    // The open descriptor is asked, not the path, so replacing the file under the same name does
    // not matter.
    if (fstat(fd_, &info) != 0 || static_cast<std::size_t>(info.st_size) < size_) return {};
    return {data_, size_};
}

}  // namespace engine
