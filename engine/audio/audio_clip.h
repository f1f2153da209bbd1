#pragma once
// A sound asset: a decoded-on-demand WAV file. Clips are loaded by name from the sounds/ folder of
// the assets directories and cached, so every load of a name gives the same object. A loaded file
// is mapped, not read: loading needs no sound device, and a headless run reads only the header of
// each clip (for its length).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/mapped_file.h"
#include "engine/audio/wav_codec.h"
#include "engine/core/object.h"

namespace engine {

class AudioClip : public Object {
  public:
    AudioClip(std::string name, std::vector<std::uint8_t> wavBytes, const WavInfo& info);
    AudioClip(std::string name, MappedFile wavFile, const WavInfo& info);

    /// Duration in seconds.
    float length() const { return info_.length(); }
    int channels() const { return info_.channels; }
    int frequency() const { return info_.sampleRate; }
    /// The whole WAV file, as the mixer decodes it (empty if a mapped file was cut short since).
    std::span<const std::uint8_t> wavBytes() const { return file_.isOpen() ? file_.bytes() : bytes_; }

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
    std::vector<std::uint8_t> bytes_;  // a clip made in memory
    MappedFile file_;                  // a clip loaded from a file
    WavInfo info_;
};

}  // namespace engine
