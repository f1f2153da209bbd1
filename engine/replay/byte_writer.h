#pragma once
// Appends the replay format's primitive values to a byte string.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::replay {

class ByteWriter {
  public:
    explicit ByteWriter(std::string& out) : out_(out) {}

    void PutU8(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
    /// Little-endian, four bytes.
    void PutU32(std::uint32_t value);
    /// LEB128: seven bits a byte, low bits first.
    void PutVarint(std::uint64_t value);
    /// IEEE 754 single precision, the bits as PutU32 writes them.
    void PutF32(float value);
    /// IEEE 754 double precision, little-endian, eight bytes.
    void PutF64(double value);
    /// A varint length, then the bytes.
    void PutString(std::string_view text);

  private:
    std::string& out_;
};

}  // namespace engine::replay
