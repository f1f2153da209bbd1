#pragma once
// The settings assets a run reads, as digests: every file under the assets folder, by its path
// there, with the SHA-256 of its bytes. Two runs that read the same files get the same list.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/replay/replay_header.h"

namespace engine::replay {

/// Every regular file under `root`, sorted by path ("Scenes/Main.json"); throws ReplayError
/// naming the file that cannot be read.
std::vector<AssetDigest> DigestAssets(const std::filesystem::path& root);

/// The files that differ between what a replay was recorded with and what this build has, as a
/// phrase ("Scenes/Main.json differs, UI/New.json is not in the recording"); empty when none do.
std::string DescribeAssetDifferences(const std::vector<AssetDigest>& recorded,
                                     const std::vector<AssetDigest>& here);

}  // namespace engine::replay
