/*
 * Reads uncompressed WAV bytes in two steps that share a WavInfo. ParseWav walks the chunks,
 * checks the format and records where the samples lie without copying them; DecodePcm16 then turns
 * that range into floats. Both need the same bytes, since WavInfo holds an offset and not the
 * data. The small readers check no bounds, so their callers must.
 */
#include "engine/audio/wav_codec.h"

namespace engine {

namespace {
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    // Each byte is widened before its shift: a plain byte promotes to signed int, and a top byte
    // of 0x80 or more shifted by 24 would reach the sign bit.
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}
}  // namespace

bool ParseWav(std::span<const std::uint8_t> bytes, WavInfo& info, std::string& error) {
    info = {};
    if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    std::size_t at = 12;
    // Chunks are word aligned; a truncated last chunk is an error, not a shorter clip.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = U32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Compared by subtraction, which cannot wrap because the loop condition keeps body within
        // the file; body + size could overflow where size_t is 32 bits.
        if (size > bytes.size() - body) {
            error = "chunk runs past the end of the file";
            return false;
        }
        if (Tag(bytes, at, "fmt ")) {
            if (size < 16) {
                error = "format chunk too short";
                return false;
            }
            const std::uint16_t format = U16(bytes, body);
            info.channels = U16(bytes, body + 2);
            info.sampleRate = static_cast<int>(U32(bytes, body + 4));
            info.bitsPerSample = U16(bytes, body + 14);
            info.isFloat = format == 3;
            const bool extensible = format == 0xFFFE;
            if (format != 1 && format != 3 && !extensible) {
                error = "compressed format " + std::to_string(format) + " is not supported";
                return false;
            }
            // A stored rate of 2^31 or more turns negative in the cast to int, so the lower bound
            // rejects it too.
            if (info.channels < 1 || info.channels > 8 || info.sampleRate < 1000 ||
                info.sampleRate > 384000) {
                error = "implausible channel count or sample rate";
                return false;
            }
            if (info.bitsPerSample != 8 && info.bitsPerSample != 16 && info.bitsPerSample != 24 &&
                info.bitsPerSample != 32) {
                error = "unsupported sample size " + std::to_string(info.bitsPerSample);
                return false;
            }
            haveFormat = true;
        } else if (Tag(bytes, at, "data")) {
            if (!haveFormat) {
                error = "data chunk before the format chunk";
                return false;
            }
            info.dataOffset = body;
            info.dataBytes = size;
            return true;
        }
        // An odd-sized chunk is followed by a pad byte that its size leaves out: a body at 20 with
        // size 5 puts the next header at 26.
        at = body + size + (size & 1u);
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

std::vector<float> DecodePcm16(std::span<const std::uint8_t> bytes, const WavInfo& info) {
    if (info.isFloat || info.bitsPerSample != 16 || info.dataOffset + info.dataBytes > bytes.size())
        return {};
    // Integer division drops an odd last byte, so the loop never reads half a sample.
    std::vector<float> samples(info.dataBytes / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<std::int16_t>(U16(bytes, info.dataOffset + 2 * i));
        samples[i] = static_cast<float>(v) / 32768.f;
    }
    return samples;
}

}  // namespace engine
