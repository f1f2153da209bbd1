/*
 * Hands all the bytes to zlib in one call, starting from zero.
 */
#include "engine/replay/crc.h"

#include <zlib.h>

namespace engine::replay {

std::uint32_t Crc32(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace engine::replay
