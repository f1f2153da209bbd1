// libFuzzer entry point: the JSON of a replay's header. A header that reads must write back to one
// that reads and writes the same; any other must be refused with a ReplayError naming what is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/replay/replay_error.h"
#include "engine/replay/replay_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    engine::replay::ReplayHeader header;
    try {
        header = engine::replay::DecodeHeader(json);
    } catch (const engine::replay::ReplayError&) {
        return 0;
    }
    // Compared as written: a stored NaN is not equal to itself as a double.
    const std::string written = engine::replay::EncodeHeader(header);
    if (engine::replay::EncodeHeader(engine::replay::DecodeHeader(written)) != written) std::abort();
    return 0;
}
