/*
 * Plays clips on a fixed pool of voices, where voice i is also SDL_mixer channel i when the mixer
 * backend is in use. The constructor settles the backend once, and the later calls branch on it.
 * Start takes a voice from FindVoice, gets decoded audio from ChunkFor and returns an index with a
 * generation, which Live checks when the handle comes back. BeginFrame retires finished voices
 * and, on the silent backend, moves their positions forward. A voice's active flag and its bit in
 * activeMask_ must change together, since BeginFrame visits only voices whose bit is set.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/audio/audio_clip.h"
#include "engine/audio/loop_resampler.h"
#include "engine/core/application_pause.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
constexpr int kMixRate = 44100;  // Hz
constexpr int kMixBuffer = 512;  // sample frames: ~12 ms of latency

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

AudioSystem::AudioSystem(AudioBackend requested, ApplicationPause* pause) : voices_(kVoiceCount) {
    if (requested == AudioBackend::Mixer && OpenMixer()) {
        backend_ = AudioBackend::Mixer;
    } else {
        if (requested == AudioBackend::Mixer)
            Log::Warning("No sound device could be opened; sound is silent.");
        backend_ = AudioBackend::Silent;
    }
    if (pause) {
        // The event reports changes only, so the current state is applied by hand right after
        // subscribing; otherwise an engine already paused would start with running voices.
        pauseSubscription_ = pause->changed.Subscribe([this](bool paused) { SetPaused(paused); });
        SetPaused(pause->paused());
    }
}

AudioSystem::~AudioSystem() {
    // Voices are released while the channels still exist; CloseMixer then frees the chunks those
    // channels were playing.
    StopAll();
    CloseMixer();
}

AudioSystem* AudioSystem::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->TryService<AudioSystem>() : nullptr;
}

namespace {

// Whether this machine shows any way to play sound: a sound server's socket or an ALSA playback
// device. SDL's own probing of ALSA, PulseAudio and the rest takes about a tenth of a second to
// fail where there is none (a CI machine, a container, Xvfb).
bool SoundDeviceLikely() {
    if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver) return true;  // asked for
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
    // With an error code, a missing socket path or /dev/snd folder reads as "nothing there"
    // instead of throwing.
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path dir(runtime);
        for (const char* socket : {"pulse/native", "pipewire-0"}) {
            if (std::filesystem::exists(dir / socket, ec)) return true;
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        // ALSA names a playback device like pcmC0D0p and a capture device like pcmC0D0c, so the
        // final letter tells them apart. The prefix test comes first and guarantees a non-empty
        // name for back().
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
    }
    return false;
}

}  // namespace

bool AudioSystem::OpenMixer() {
    // SDL picks ALSA or PulseAudio first; on a machine without a device that fails, and SDL's
    // dummy driver keeps the mixer (and its timing) working without output. With no sign of a
    // device at all, the dummy driver is taken at once.
    const int first = SoundDeviceLikely() ? 0 : 1;
    // Attempt 0 lets SDL choose a driver, attempt 1 asks for the dummy one; starting at 1 skips
    // the slow probing.
    for (int attempt = first; attempt < 2; ++attempt) {
        if (attempt == 1) {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("SDL audio could not start: ") + SDL_GetError());
            continue;
        }
        if (Mix_OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, 2, kMixBuffer) == 0) {
            Mix_AllocateChannels(kVoiceCount);
            mixerOpen_ = true;
            const char* driver = SDL_GetCurrentAudioDriver();
            Log::Info(std::string("Sound through SDL_mixer on the ") + (driver ? driver : "unknown") +
                      " driver.");
            return true;
        }
        Log::Warning(std::string("The mixer could not open the sound device: ") + Mix_GetError());
        // Undoes this attempt's SDL_InitSubSystem, so the next attempt initialises audio afresh
        // and can pick another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return false;
}

void AudioSystem::CloseMixer() {
    if (!mixerOpen_) return;
    Mix_HaltChannel(-1);
    // Channels are halted first so that none is mixing a chunk as it is freed. Entries may be null
    // after a failed decode, which Mix_FreeChunk accepts. Chunks go before Mix_CloseAudio.
    for (auto& [id, chunk] : chunks_)
        Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerOpen_ = false;
}

Mix_Chunk* AudioSystem::ChunkFor(const AudioClip& clip) {
    if (auto it = chunks_.find(clip.id()); it != chunks_.end()) return it->second;
    auto bytes = clip.wavBytes();
    // A clip at another rate than the mixer's is converted here, as a loop (see loop_resampler.h).
    int mixRate = 0, mixChannels = 0;
    Uint16 mixFormat = 0;
    // Declared outside the branch because `bytes` may point into it until the decode below is
    // done. If the resampler returns nothing, `bytes` keeps the original file and SDL_mixer
    // converts the rate itself.
    std::vector<std::uint8_t> converted;
    if (Mix_QuerySpec(&mixRate, &mixFormat, &mixChannels) && clip.frequency() != mixRate) {
        converted = ResampleWavLoop(bytes, mixRate);
        if (!converted.empty()) bytes = converted;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_mixer close `rw`, on failure too. The chunk holds its own decoded copy, so
    // `converted` may go out of scope afterwards.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) Log::Error("Audio clip \"" + clip.name() + "\" cannot be decoded: " + Mix_GetError());
    chunks_[clip.id()] = chunk;  // a failure is remembered, so it is reported once
    return chunk;
}

AudioSystem::Voice* AudioSystem::Live(VoiceHandle handle) {
    if (handle.index < 0 || handle.index >= static_cast<int>(voices_.size())) return nullptr;
    Voice& v = voices_[static_cast<std::size_t>(handle.index)];
    // A released voice fails on `active`; a reused one fails on the generation. If handle {3, 1}
    // ends and voice 3 starts again as generation 2, the old handle can no longer stop or change
    // the new sound.
    return v.active && v.generation == handle.generation ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Live(VoiceHandle handle) const {
    return const_cast<AudioSystem*>(this)->Live(handle);
}

void AudioSystem::Release(int index) {
    Voice& v = voices_[static_cast<std::size_t>(index)];
    // The channel is halted only for an active voice, and the generation is left alone: Start
    // raises it on reuse.
    if (backend_ == AudioBackend::Mixer && v.active) Mix_HaltChannel(index);
    v.active = false;
    activeMask_ &= ~(1u << index);
    v.clip.reset();
}

int AudioSystem::FindVoice() {
    for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        // A channel may have run out since the last BeginFrame, so it is reclaimed here before any
        // one-shot is cut.
        if (v.active && backend_ == AudioBackend::Mixer && !Mix_Playing(i)) {
            v.active = false;
            activeMask_ &= ~(1u << i);
        }
        if (!v.active) return i;
    }
    int oldest = -1;
    for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
        const Voice& v = voices_[static_cast<std::size_t>(i)];
        // Voices that are not one-shots are passed over, so -1 comes back when they fill the pool.
        // The lowest startOrder is the oldest.
        if (v.oneShot && (oldest < 0 || v.startOrder < voices_[static_cast<std::size_t>(oldest)].startOrder))
            oldest = i;
    }
    if (oldest >= 0) Release(oldest);
    return oldest;
}

VoiceHandle AudioSystem::Start(const std::shared_ptr<AudioClip>& clip, float volume, bool loop,
                               bool oneShot) {
    if (!clip) return {};
    const int index = FindVoice();
    if (index < 0) {
        if (!warnedFull_) {
            Log::Warning("Every sound voice is held by a playing audio source; \"" + clip->name() +
                         "\" is dropped.");
            warnedFull_ = true;
        }
        return {};
    }
    if (backend_ == AudioBackend::Mixer) {
        Mix_Chunk* chunk = ChunkFor(*clip);
        // An early return here or below leaves the voice inactive, so it stays available.
        if (!chunk) return {};
        Mix_Volume(index, MixVolume(volume));
        if (Mix_PlayChannel(index, chunk, loop ? -1 : 0) < 0) {
            Log::Error("Audio clip \"" + clip->name() + "\" could not start: " + Mix_GetError());
            return {};
        }
        // Mix_Pause(-1) reached only the channels playing at that time, so a sound started during
        // a pause must be paused itself.
        if (paused_) Mix_Pause(index);
    }
    Voice& v = voices_[static_cast<std::size_t>(index)];
    v.clip = clip;
    v.length = clip->length();
    v.volume = std::clamp(volume, 0.f, 1.f);
    v.position = 0.f;
    v.loop = loop;
    v.oneShot = oneShot;
    v.active = true;
    activeMask_ |= 1u << index;
    v.generation += 1;
    v.startOrder = nextStartOrder_++;
    return {index, v.generation};
}

void AudioSystem::Stop(VoiceHandle handle) {
    if (Live(handle)) Release(handle.index);
}

bool AudioSystem::IsPlaying(VoiceHandle handle) const {
    const Voice* v = Live(handle);
    if (!v) return false;
    // Mix_Playing also counts paused channels, so a pause does not look like the end of a sound.
    if (backend_ == AudioBackend::Mixer) return Mix_Playing(handle.index) != 0;
    return v->loop || v->position < v->length;
}

void AudioSystem::SetVolume(VoiceHandle handle, float volume) {
    Voice* v = Live(handle);
    if (!v) return;
    v->volume = std::clamp(volume, 0.f, 1.f);
    if (backend_ == AudioBackend::Mixer) Mix_Volume(handle.index, MixVolume(v->volume));
}

float AudioSystem::Position(VoiceHandle handle) const {
    const Voice* v = Live(handle);
    return v ? v->position : 0.f;
}

void AudioSystem::StopAll() {
    for (int i = 0; i < static_cast<int>(voices_.size()); ++i)
        Release(i);
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (backend_ == AudioBackend::Mixer) {
        if (paused) {
            Mix_Pause(-1);
        } else {
            Mix_Resume(-1);
        }
    }
}

int AudioSystem::activeVoiceCount() const {
    int count = 0;
    for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
        const Voice& v = voices_[static_cast<std::size_t>(i)];
        // Passing the voice's own generation leaves `active` as the only test in Live; IsPlaying
        // then drops sounds that have ended but are not yet released.
        if (IsPlaying({i, v.generation})) ++count;
    }
    return count;
}

void AudioSystem::BeginFrame() {
    Engine* engine = Engine::Current();
    const float dt = engine ? engine->timeState().unscaledDeltaTime : 0.f;
    // Releasing voice i clears only its own bit; the voices go in index order as ever.
    for (std::uint32_t mask = activeMask_; mask != 0; mask &= mask - 1) {
        const int i = std::countr_zero(mask);
        Voice& v = voices_[static_cast<std::size_t>(i)];
        if (backend_ == AudioBackend::Mixer) {
            if (!Mix_Playing(i)) Release(i);
            continue;
        }
        if (paused_) continue;
        v.position += dt;
        if (!v.loop && v.position >= v.length) {
            // A loop of 2 s at 1.9 s, advanced by 0.25 s, wraps from 2.15 to 0.15. The length
            // check keeps fmod from dividing by zero, which would give NaN.
            Release(i);
        } else if (v.loop && v.length > 0.f && !(v.position >= 0.f && v.position < v.length)) {
            // Within [0, length) the remainder is the position itself: only a wrap asks fmod.
            v.position = std::fmod(v.position, v.length);
        }
    }
}

AudioSystem& InstallAudio(Engine& engine) {
    // A second call returns the service already installed, whichever backend it has.
    if (AudioSystem* existing = engine.TryService<AudioSystem>()) return *existing;
    return engine.AddService<AudioSystem>(
        engine.config().headless ? AudioBackend::Silent : AudioBackend::Mixer, &engine.pause());
}

}  // namespace engine
