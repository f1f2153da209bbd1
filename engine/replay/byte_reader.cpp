/*
 * Decodes integers, floats, varints and strings from a byte view while moving one position
 * forward. GetU8 and GetBytes check the bounds for the other reads and clear ok_, which nothing
 * sets again, so a caller can make several reads and test ok() once.
 */
#include "engine/replay/byte_reader.h"

#include <bit>

namespace engine::replay {

std::uint8_t ByteReader::GetU8() {
    if (!ok_ || position_ >= bytes_.size()) {
        ok_ = false;
        return 0;
    }
    return static_cast<std::uint8_t>(bytes_[position_++]);
}

std::uint32_t ByteReader::GetU32() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8)
        value |= static_cast<std::uint32_t>(GetU8()) << shift;
    return ok_ ? value : 0;
}

// The bytes ac 02 give 0x2c + (2 << 7) = 300; ten bytes with the top bit set use up the shifts 0
// to 63 and fail the reader.
std::uint64_t ByteReader::GetVarint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const std::uint8_t byte = GetU8();
        if (!ok_) return 0;
        value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return value;
    }
    ok_ = false;
    return 0;
}

float ByteReader::GetF32() {
    return std::bit_cast<float>(GetU32());
}

double ByteReader::GetF64() {
    // Two statements fix the order of the reads, which a single expression would leave open.
    const std::uint64_t low = GetU32();
    const std::uint64_t high = GetU32();
    return std::bit_cast<double>(low | (high << 32));
}

std::string ByteReader::GetString() {
    const std::uint64_t size = GetVarint();
    if (size > remaining()) {
        ok_ = false;
        return {};
    }
    return std::string(GetBytes(static_cast<std::size_t>(size)));
}

std::string_view ByteReader::GetBytes(std::size_t count) {
    // The subtraction keeps a huge count from wrapping, as position_ + count could.
    if (!ok_ || count > bytes_.size() - position_) {
        ok_ = false;
        return {};
    }
    const std::string_view out = bytes_.substr(position_, count);
    position_ += count;
    return out;
}

}  // namespace engine::replay
