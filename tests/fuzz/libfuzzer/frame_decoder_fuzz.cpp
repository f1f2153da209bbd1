// libFuzzer entry point: one frame's payload. A payload that decodes must encode to one that
// decodes to the same frame; one that does not must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/replay/frame_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view payload(reinterpret_cast<const char*>(data), size);
    engine::replay::FrameRecord frame;
    std::string error;
    if (!engine::replay::DecodeFrame(payload, frame, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::string encoded;
    engine::replay::EncodeFrame(frame, encoded);
    engine::replay::FrameRecord again;
    if (!engine::replay::DecodeFrame(encoded, again, error) || !(again == frame)) std::abort();
    return 0;
}
