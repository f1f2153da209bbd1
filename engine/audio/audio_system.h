#pragma once
// The sound service: a fixed pool of voices that audio sources and one-shots play on.
//
// Two backends share the same bookkeeping. The mixer backend plays through SDL_mixer, one mixer
// channel per voice; when no sound device can be opened it falls back to SDL's "dummy" driver,
// which mixes at real-time pace into nothing. The silent backend (headless runs, or when even the
// dummy driver fails) mixes nothing but advances each voice by the unscaled frame time, so a
// voice plays exactly as long as its clip.
//
// Pool policy: when every voice is busy, the oldest one-shot is cut to make room; when every
// voice belongs to a playing audio source, the new sound is dropped (one warning per system).
// The application's pause (a window without focus, or minimised) pauses every voice.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"

struct Mix_Chunk;

namespace engine {

class ApplicationPause;
class AudioClip;
class Engine;

enum class AudioBackend { Silent, Mixer };

/// Identifies one playing sound; stale once the voice is reused.
struct VoiceHandle {
    int index = -1;
    std::uint32_t generation = 0;
    bool valid() const { return index >= 0; }
};

class AudioSystem : public Subsystem {
  public:
    /// Number of voices (mixer channels).
    static constexpr int kVoiceCount = 16;

    /// Opens the requested backend; a mixer that cannot be opened falls back to silent, with a
    /// warning. Follows `pause` when given (the engine's application pause).
    explicit AudioSystem(AudioBackend requested, ApplicationPause* pause = nullptr);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The running engine's audio service, or nullptr.
    static AudioSystem* Current();

    AudioBackend backend() const { return backend_; }
    /// Starts `clip` on a free voice; an invalid handle when the pool policy drops it.
    VoiceHandle Start(const std::shared_ptr<AudioClip>& clip, float volume, bool loop, bool oneShot);
    /// Stops a voice; stale handles are ignored.
    void Stop(VoiceHandle handle);
    /// Whether the voice is still playing its sound (paused voices count as playing).
    bool IsPlaying(VoiceHandle handle) const;
    /// Changes a playing voice's volume (0 to 1).
    void SetVolume(VoiceHandle handle, float volume);
    /// Seconds the voice has played (silent backend), 0 for stale handles.
    float Position(VoiceHandle handle) const;
    /// Stops every voice.
    void StopAll();

    /// Pauses or resumes every voice; follows the application's pause (focus lost, minimised).
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    /// Voices playing right now.
    int activeVoiceCount() const;

    void BeginFrame() override;

  private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float length = 0.f;  ///< The clip's, seconds (its header does not change).
        float volume = 1.f;
        float position = 0.f;  ///< Seconds played, silent backend.
        bool loop = false;
        bool oneShot = false;
        bool active = false;
        std::uint32_t generation = 0;
        std::uint64_t startOrder = 0;
    };

    bool OpenMixer();
    void CloseMixer();
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int FindVoice();
    Voice* Live(VoiceHandle handle);
    const Voice* Live(VoiceHandle handle) const;
    void Release(int index);

    AudioBackend backend_ = AudioBackend::Silent;
    std::vector<Voice> voices_;
    /// Bit i set while voices_[i] is active: a frame looks at the playing voices only.
    std::uint32_t activeMask_ = 0;
    static_assert(kVoiceCount <= 32, "one bit of activeMask_ per voice");
    std::unordered_map<std::uint64_t, Mix_Chunk*> chunks_;  ///< By clip id.
    std::uint64_t nextStartOrder_ = 1;
    bool paused_ = false;
    bool warnedFull_ = false;
    bool mixerOpen_ = false;
    Subscription pauseSubscription_;
};

/// Adds the audio service: the mixer when the engine has a window, else the silent backend.
AudioSystem& InstallAudio(Engine& engine);

}  // namespace engine
