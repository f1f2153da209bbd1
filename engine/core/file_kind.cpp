/*
 * Classifies a path by the type bits of its `st_mode`, so callers can name what stands there
 * without opening it.
 */
#include "engine/core/file_kind.h"

#include <sys/stat.h>

namespace engine {

const char* FileKindOf(mode_t mode) {
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a file";
        case S_IFDIR:
            return "a folder";
        case S_IFIFO:
            return "a FIFO";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFSOCK:
            return "a socket";
        default:
            return "something other than a file";
    }
}

std::string NotARegularFile(const std::filesystem::path& path) {
    struct stat found {};
    // `stat` follows symbolic links, so a link to a folder gives "a folder"; a failed `stat` also
    // gives the empty string.
    if (::stat(path.c_str(), &found) != 0 || S_ISREG(found.st_mode)) return "";
    return FileKindOf(found.st_mode);
}

}  // namespace engine
