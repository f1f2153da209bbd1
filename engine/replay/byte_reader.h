#pragma once
// Reads the replay format's primitive values from a span of bytes. Reading past the end, or a
// varint longer than 64 bits, makes the reader fail: every later read gives zero, and ok() says so.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::replay {

class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t GetU8();
    std::uint32_t GetU32();
    std::uint64_t GetVarint();
    float GetF32();
    double GetF64();
    /// A varint length, then that many bytes.
    std::string GetString();
    /// The next `count` bytes.
    std::string_view GetBytes(std::size_t count);

    /// False once a read ran past the end or met a malformed value.
    bool ok() const { return ok_; }
    bool atEnd() const { return position_ >= bytes_.size(); }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return ok_ ? bytes_.size() - position_ : 0; }

  private:
    std::string_view bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

}  // namespace engine::replay
