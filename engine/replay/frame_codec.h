#pragma once
// Frame records to and from the items of a frame payload (replay_format.h).
#include <string>
#include <string_view>

#include "engine/replay/frame_record.h"

namespace engine::replay {

/// Appends the items of `frame` to `out` (nothing for an empty frame).
void EncodeFrame(const FrameRecord& frame, std::string& out);
/// The frame a payload holds; false with `error` saying what is wrong when it is malformed.
bool DecodeFrame(std::string_view payload, FrameRecord& frame, std::string& error);

}  // namespace engine::replay
