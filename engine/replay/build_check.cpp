/*
 * Joins two comparisons into one phrase: the recorded game string against this build's, and the
 * recorded asset digests against ones computed afresh.
 */
#include "engine/replay/build_check.h"

#include "engine/core/log.h"
#include "engine/replay/asset_digest.h"

namespace engine::replay {

std::string DescribeBuildMismatch(const ReplayHeader& header, const std::string& game,
                                  const std::filesystem::path& assetsRoot) {
    std::string out;
    if (header.game != game)
        out = "it was recorded with " + Log::Printable(header.game) + ", this is " + game;
    // Runs even when the game differs, so both reasons can appear.
    const std::string assets = DescribeAssetDifferences(header.assets, DigestAssets(assetsRoot));
    if (!assets.empty())
        out += (out.empty() ? "" : "; ") + std::string("the settings assets differ: ") + assets;
    return out;
}

}  // namespace engine::replay
