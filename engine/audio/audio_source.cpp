/*
 * Plays one clip at a time through the audio system, or keeps time by the engine's unscaled clock
 * when there is none. In that case isPlaying() and time() work from the recorded start and the
 * clip's length, so code waiting for a sound to end still proceeds.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
double UnscaledNow() {
    Engine* engine = Engine::Current();
    return engine ? engine->timeState().unscaledTime : 0.0;
}
}  // namespace

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through, so a non-finite volume becomes silence.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
    if (AudioSystem* audio = AudioSystem::Current()) audio->SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    // Playing again restarts from the beginning, even when no clip is set.
    Stop();
    if (!clip_) return;
    // Recorded so that later changes to clip_ or loop_ do not alter the timing of this play.
    playingClip_ = clip_;
    playingLoop_ = loop_;
    if (AudioSystem* audio = AudioSystem::Current()) {
        voice_ = audio->Start(clip_, volume_, loop_, false);
        return;
    }
    fallbackPlaying_ = true;
    fallbackStart_ = UnscaledNow();
}

void AudioSource::Stop() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->Stop(voice_);
    voice_ = {};
    fallbackPlaying_ = false;
    playingClip_.reset();
}

bool AudioSource::isPlaying() const {
    if (AudioSystem* audio = AudioSystem::Current()) return audio->IsPlaying(voice_);
    if (!fallbackPlaying_ || !playingClip_) return false;
    return playingLoop_ || UnscaledNow() - fallbackStart_ < playingClip_->length();
}

float AudioSource::time() const {
    // Without an audio system, passing this check also guarantees that playingClip_ is set.
    if (!isPlaying()) return 0.f;
    if (AudioSystem* audio = AudioSystem::Current()) return audio->Position(voice_);
    const auto played = static_cast<float>(UnscaledNow() - fallbackStart_);
    const float length = playingClip_->length();
    // Five seconds into a looping two-second clip gives 1; the length test avoids fmod by zero.
    return playingLoop_ && length > 0.f ? std::fmod(played, length) : played;
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 /*position*/, float volume) {
    if (!clip) {
        Log::Warning("PlayClipAtPoint was given no clip.");
        return;
    }
    if (AudioSystem* audio = AudioSystem::Current()) {
        audio->Start(clip, std::isfinite(volume) ? volume : 0.f, false, true);
    }
}

void AudioSource::OnEnable() {
    // Runs on every enable, so re-enabling starts the clip afresh.
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
