// libFuzzer entry point: a whole replay file, as --replay reads it. Anything may be refused with a
// ReplayError; nothing may crash, leak or take memory beyond the file's size.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/replay/replay_error.h"
#include "engine/replay/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const engine::replay::ReplayFile file = engine::replay::ReplayFile::Parse(bytes, "fuzz");
        // The first and the last frame, wherever a run of empty frames put it.
        if (!file.frames.empty()) {
            (void)file.frames[0].empty();
            (void)file.frames[file.frames.size() - 1].empty();
        }
    } catch (const engine::replay::ReplayError&) {
    }
    return 0;
}
