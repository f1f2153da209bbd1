/*
 * Finds WAV files by clip name, maps them and shares the resulting clips through a process-wide
 * cache. Load checks the cache, then the name, then walks SearchDirs in order and hands the first
 * existing file to LoadFile, which maps it and parses its header. Clips made from samples own
 * their bytes instead and bypass the cache.
 */
#include "engine/audio/audio_clip.h"

#include <cstdlib>
#include <map>
#include <system_error>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

// Keeps the first occurrence, so order still sets priority and a folder reached in two ways is
// searched and reported once. Paths are compared as written, not resolved.
void AddDir(std::vector<std::filesystem::path>& dirs, const std::filesystem::path& dir) {
    if (dir.empty()) return;
    for (const auto& d : dirs) {
        if (d == dir) return;
    }
    dirs.push_back(dir);
}
}  // namespace

// file_ stays closed here, which is how wavBytes() knows to return bytes_.
AudioClip::AudioClip(std::string name, std::vector<std::uint8_t> wavBytes, const WavInfo& info)
    : Object(std::move(name)), bytes_(std::move(wavBytes)), info_(info) {}

AudioClip::AudioClip(std::string name, MappedFile wavFile, const WavInfo& info)
    : Object(std::move(name)), file_(std::move(wavFile)), info_(info) {}

std::vector<std::filesystem::path> AudioClip::SearchDirs() {
    std::vector<std::filesystem::path> dirs;
    const Engine* engine = Engine::Current();
    // Without a running engine the override is empty, so ResolveAssetsDir falls through to its
    // other choices.
    AddDir(dirs, ResolveAssetsDir(engine ? engine->config().assetsDir : std::filesystem::path()));
    if (const char* env = std::getenv("RINGFALL_GENERATED_ASSETS"); env && *env) AddDir(dirs, env);
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) AddDir(dirs, exe.parent_path() / "assets" / "generated");
#ifdef RINGFALL_GENERATED_ASSETS_DIR
    AddDir(dirs, RINGFALL_GENERATED_ASSETS_DIR);
#endif
    return dirs;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path, std::string name) {
    MappedFile file;
    if (std::string why; !file.Open(path, why)) {
        Log::Error("Audio clip " + path.string() + " cannot be opened: " + why + ".");
        return nullptr;
    }
    WavInfo info;
    std::string error;
    if (!ParseWav(file.bytes(), info, error)) {
        Log::Error("Audio clip " + path.string() + " is not a valid WAV file: " + error + ".");
        return nullptr;
    }
    // Only direct callers can leave the name empty; "sounds/hit.wav" then becomes "hit".
    if (name.empty()) name = path.stem().string();
    return std::make_shared<AudioClip>(std::move(name), std::move(file), info);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::span<const float> samples,
                                                  int sampleRate) {
    auto bytes = EncodeWav16(samples, sampleRate);
    WavInfo info;
    std::string error;
    ParseWav(bytes, info, error);
    return std::make_shared<AudioClip>(std::move(name), std::move(bytes), info);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // Names are relative paths inside sounds/; climbing out of it is refused.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        Log::Error("Audio clip name \"" + name + "\" is not a valid clip name.");
        return nullptr;
    }
    std::string tried;
    for (const auto& dir : SearchDirs()) {
        const auto path = dir / "sounds" / (name + ".wav");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            // Collects the paths for the error below: the first stands alone, later ones follow a
            // comma.
            tried += (tried.empty() ? "" : ", ") + path.string();
            continue;
        }
        auto clip = LoadFile(path, name);
        // A file that exists but is invalid ends the search, so a broken clip is reported instead
        // of being hidden by a copy in a later directory. Failures are not cached, and the next
        // call tries again.
        if (!clip) return nullptr;
        cache.emplace(name, clip);
        return clip;
    }
    Log::Error("Audio clip \"" + name + "\" not found (looked in " +
               (tried.empty() ? "no directory" : tried) + ").");
    return nullptr;
}

void AudioClip::ClearCache() {
    // Drops only the cache's share of each clip. A later Load of the same name builds a new
    // object, even while the old one is still held.
    Cache().clear();
}

}  // namespace engine
