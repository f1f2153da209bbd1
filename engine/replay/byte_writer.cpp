/*
 * Encodes values for ByteReader to read back, building the wider numbers from single bytes by
 * shifts so that the machine's own byte order does not matter.
 */
#include "engine/replay/byte_writer.h"

#include <bit>

namespace engine::replay {

void ByteWriter::PutU32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        PutU8(static_cast<std::uint8_t>(value >> shift));
}

// 300 is written as ac 02: 0x2c with the continuation bit, then 2. Zero still takes one byte.
void ByteWriter::PutVarint(std::uint64_t value) {
    while (value >= 0x80) {
        PutU8(static_cast<std::uint8_t>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    PutU8(static_cast<std::uint8_t>(value));
}

void ByteWriter::PutF32(float value) {
    PutU32(std::bit_cast<std::uint32_t>(value));
}

void ByteWriter::PutF64(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    PutU32(static_cast<std::uint32_t>(bits));
    PutU32(static_cast<std::uint32_t>(bits >> 32));
}

void ByteWriter::PutString(std::string_view text) {
    PutVarint(text.size());
    out_.append(text);
}

}  // namespace engine::replay
