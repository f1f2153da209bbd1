#include "engine/replay/asset_digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>

#include "engine/replay/replay_error.h"

namespace engine::replay {

namespace {

std::string Sha256(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ReplayError("cannot read the asset '" + file.string() + "' to digest it");
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw ReplayError("cannot start a SHA-256 digest");
    char buffer[1 << 14];
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0) EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw ReplayError("cannot read the asset '" + file.string() + "' to digest it");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context.get(), digest, &size);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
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
            differences.push_back(a.path + " is missing here");
        } else {
            if (it->second != a.sha256) differences.push_back(a.path + " differs");
            mine.erase(it);
        }
    }
    for (const auto& [path, digest] : mine)
        differences.push_back(path + " is not in the recording");
    constexpr std::size_t kNamed = 5;
    std::string out;
    for (std::size_t i = 0; i < differences.size() && i < kNamed; ++i)
        out += (i ? ", " : "") + differences[i];
    if (differences.size() > kNamed) out += " and " + std::to_string(differences.size() - kNamed) + " more";
    return out;
}

}  // namespace engine::replay
