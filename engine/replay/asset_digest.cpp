/*
 * Turns an assets folder into a sorted list of paths and SHA-256 digests, and puts into words how
 * two such lists differ. DigestAssets walks the tree and hashes each regular file in turn.
 * DescribeAssetDifferences touches no files: it matches the two lists by path alone, then compares
 * the digests. A file that cannot be opened or read ends the digest with a ReplayError, so the
 * caller does not get a partial list.
 */
#include "engine/replay/asset_digest.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/replay/replay_error.h"

namespace engine::replay {

namespace {

// Nettle's SHA-256, linked from its static archive: a few kilobytes of code that cost a run
// nothing until a replay digests the assets, and the same library serves the browser build.
std::string Sha256(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ReplayError("cannot read the asset '" + file.string() + "' to digest it");
    sha256_ctx context;
    sha256_init(&context);
    char buffer[1 << 14];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and sets the fail bit, yet its bytes still count;
        // gcount() says how many there are.
        if (in.gcount() > 0) {
            sha256_update(&context, static_cast<std::size_t>(in.gcount()),
                          reinterpret_cast<const std::uint8_t*>(buffer));
        }
    }
    // The loop ends on the end of the file and on a read error alike. Only bad() tells them apart;
    // without it a half-read file would get a digest.
    if (in.bad()) throw ReplayError("cannot read the asset '" + file.string() + "' to digest it");
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * SHA256_DIGEST_SIZE);
    for (const std::uint8_t byte : digest) {
        // High four bits first: the byte 0xA7 becomes "a7".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

}  // namespace

std::vector<AssetDigest> DigestAssets(const std::filesystem::path& root) {
    std::vector<AssetDigest> out;
    std::error_code ec;
    // The assets folder of a build is often a link to the source tree's.
    const auto options = std::filesystem::directory_options::follow_directory_symlink;
    for (auto it = std::filesystem::recursive_directory_iterator(root, options, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        out.push_back({std::filesystem::relative(it->path(), root).generic_string(), Sha256(it->path())});
    }
    if (ec) throw ReplayError("cannot list the assets folder '" + root.string() + "': " + ec.message());
    // Directory iteration has no specified order, so the sort is what makes two lists of the same
    // files equal.
    std::sort(out.begin(), out.end(),
              [](const AssetDigest& a, const AssetDigest& b) { return a.path < b.path; });
    return out;
}

std::string DescribeAssetDifferences(const std::vector<AssetDigest>& recorded,
                                     const std::vector<AssetDigest>& here) {
    std::map<std::string, std::string> mine;
    for (const AssetDigest& a : here)
        mine[a.path] = a.sha256;
    std::vector<std::string> differences;
    for (const AssetDigest& a : recorded) {
        const auto it = mine.find(a.path);
        if (it == mine.end()) {
            differences.push_back(Log::Printable(a.path) + " is missing here");
        } else {
            if (it->second != a.sha256) differences.push_back(Log::Printable(a.path) + " differs");
            // Matched files leave the map, so what remains after the loop is what the recording
            // lacks.
            mine.erase(it);
        }
    }
    for (const auto& [path, digest] : mine)
        differences.push_back(path + " is not in the recording");
    constexpr std::size_t kNamed = 5;
    std::string out;
    for (std::size_t i = 0; i < differences.size() && i < kNamed; ++i)
        out += (i ? ", " : "") + differences[i];
    // With eight differences, five are named and the phrase ends in " and 3 more".
    if (differences.size() > kNamed) out += " and " + std::to_string(differences.size() - kNamed) + " more";
    return out;
}

}  // namespace engine::replay
