#pragma once
// The replay file's checksum: CRC-32 (zlib's), of the header JSON and of each frame's payload.
#include <cstdint>
#include <string_view>

namespace engine::replay {

/// The CRC-32 of `bytes`.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace engine::replay
