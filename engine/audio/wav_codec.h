#pragma once
// RIFF/WAVE encoding and decoding of uncompressed PCM. Encoding is header-only so that the
// build-time sound baker can use it without linking the engine.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Format and payload of a decoded WAV file.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    std::size_t dataBytes = 0;
    std::size_t dataOffset = 0;  ///< Byte offset of the samples in the file.

    /// Sample frames in the file.
    std::size_t frameCount() const {
        const std::size_t frameBytes =
            static_cast<std::size_t>(channels) * static_cast<std::size_t>(bitsPerSample / 8);
        return frameBytes == 0 ? 0 : dataBytes / frameBytes;
    }
    /// Duration in seconds.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(static_cast<double>(frameCount()) / sampleRate) : 0.f;
    }
};

/// Reads the header of a PCM WAV file; on failure returns false and puts the reason in `error`.
bool ParseWav(std::span<const std::uint8_t> bytes, WavInfo& info, std::string& error);

/// The samples of a 16-bit PCM file `bytes` described by `info` (interleaved, in [-1, 1)); empty
/// for any other sample format.
std::vector<float> DecodePcm16(std::span<const std::uint8_t> bytes, const WavInfo& info);

namespace wav_detail {
inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
inline void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}
}  // namespace wav_detail

/// Encodes samples in [-1, 1] (clipped outside), interleaved when there are several `channels`,
/// as a 16-bit PCM WAV file.
inline std::vector<std::uint8_t> EncodeWav16(std::span<const float> samples, int sampleRate,
                                             int channels = 1) {
    using namespace wav_detail;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto frameBytes = static_cast<std::uint16_t>(2 * channels);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // integer PCM
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * frameBytes);
    PutU16(out, frameBytes);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (const float s : samples) {
        const float clipped = std::clamp(s, -1.f, 1.f);
        const auto v = static_cast<std::int16_t>(std::lround(clipped * 32767.f));
        PutU16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

}  // namespace engine
