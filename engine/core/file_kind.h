#pragma once
// What stands at a path when it is not a plain file: reading or opening a FIFO blocks, a device
// reads without end, a folder cannot be a file. Callers refuse those before they open anything.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace engine {

/// "a folder", "a FIFO", "a character device", "a block device", "a socket", or "something other
/// than a file", for a `st_mode` that is not a regular file's; "a file" for one that is.
const char* FileKindOf(mode_t mode);

/// Empty when `path` is a regular file or nothing is there; else what it is (FileKindOf).
std::string NotARegularFile(const std::filesystem::path& path);

}  // namespace engine
