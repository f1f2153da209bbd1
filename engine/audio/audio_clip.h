#pragma once
// A sound asset: a decoded-on-demand WAV file kept in memory. Clips are loaded by name from the
// sounds/ folder of the assets directories and cached, so every load of a name gives the same
// object. Loading needs no sound device: headless runs read a clip's length from its header.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/wav_codec.h"
#include "engine/core/object.h"

namespace engine {

class AudioClip : public Object {
  public:
    AudioClip(std::string name, std::vector<std::uint8_t> wavBytes, const WavInfo& info);

    /// Duration in seconds.
    float length() const { return info_.length(); }
    int channels() const { return info_.channels; }
    int frequency() const { return info_.sampleRate; }
    /// The whole WAV file, as the mixer decodes it.
    std::span<const std::uint8_t> wavBytes() const { return bytes_; }

    /// Loads "<assets>/sounds/<name>.wav" from the first search directory that has it; cached.
    /// nullptr (and an error naming what was tried) when no directory has a valid file.
    static std::shared_ptr<AudioClip> Load(const std::string& name);
    /// Loads one WAV file, uncached; nullptr and an error naming the file when it is not valid PCM.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& path, std::string name = {});
    /// Builds a clip from mono samples in [-1, 1] (tests, procedural sounds).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::span<const float> samples,
                                                  int sampleRate = 44100);
    /// Directories searched for sounds/<name>.wav, in order: the assets folder (ResolveAssetsDir),
    /// $RINGFALL_GENERATED_ASSETS, assets/generated next to the executable, and the generated
    /// assets of the build this library came from.
    static std::vector<std::filesystem::path> SearchDirs();
    /// Forgets every cached clip (clips still held elsewhere stay valid).
    static void ClearCache();

  private:
    std::vector<std::uint8_t> bytes_;
    WavInfo info_;
};

}  // namespace engine
