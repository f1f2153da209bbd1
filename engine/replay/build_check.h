#pragma once
// Whether a replay was made by this build: the same game version and the same settings assets.
// (The format version is checked when the file is read.)
#include <filesystem>
#include <string>

#include "engine/replay/replay_header.h"

namespace engine::replay {

/// What differs between the build that recorded `header` and this one (`game`, the assets under
/// `assetsRoot`), as one sentence naming each difference; empty when nothing does.
std::string DescribeBuildMismatch(const ReplayHeader& header, const std::string& game,
                                  const std::filesystem::path& assetsRoot);

}  // namespace engine::replay
