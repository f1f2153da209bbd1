#include "engine/replay/asset_digest.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/replay/replay_error.h"

namespace engine::replay {

namespace {

// OpenSSL's libcrypto, opened the first time an asset is digested. Only runs that record or replay
// digest anything, and loading and relocating the library costs every other run about two
// milliseconds and a hundred pages at start-up. Opened privately (RTLD_LOCAL): nothing else binds
// to its symbols.
struct Crypto {
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;
    std::string error;  ///< Why it could not be opened; empty when every function was found.
};

const Crypto& OpenCrypto() {
    static Crypto crypto;
    static std::once_flag opened;
    std::call_once(opened, [] {
        const std::string file = "libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR);
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            crypto.error = "cannot load " + file + ": " + (why ? why : "unknown error");
            return;
        }
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
            if (!fn && crypto.error.empty()) crypto.error = file + " has no " + name;
        };
        find(crypto.newContext, "EVP_MD_CTX_new");
        find(crypto.freeContext, "EVP_MD_CTX_free");
        find(crypto.sha256, "EVP_sha256");
        find(crypto.init, "EVP_DigestInit_ex");
        find(crypto.update, "EVP_DigestUpdate");
        find(crypto.final, "EVP_DigestFinal_ex");
    });
    return crypto;
}

std::string Sha256(const std::filesystem::path& file) {
    const Crypto& crypto = OpenCrypto();
    if (!crypto.error.empty()) throw ReplayError("cannot digest the assets: " + crypto.error);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ReplayError("cannot read the asset '" + file.string() + "' to digest it");
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(crypto.newContext(),
                                                                          crypto.freeContext);
    if (!context || crypto.init(context.get(), crypto.sha256(), nullptr) != 1)
        throw ReplayError("cannot start a SHA-256 digest");
    char buffer[1 << 14];
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0) crypto.update(context.get(), buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw ReplayError("cannot read the asset '" + file.string() + "' to digest it");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    crypto.final(context.get(), digest, &size);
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
            differences.push_back(Log::Printable(a.path) + " is missing here");
        } else {
            if (it->second != a.sha256) differences.push_back(Log::Printable(a.path) + " differs");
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
