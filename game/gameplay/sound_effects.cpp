/*
 * Checks the audio setting at each call instead of caching it, so a switch applies from the next
 * clip; callers may pass a null clip.
 */
#include "game/gameplay/sound_effects.h"

#include "audio/audio_settings.h"
#include "engine/audio/audio_source.h"

bool SoundEffectsEnabled() {
    return quillo::audio::AudioSettings::IsEnable(static_cast<int>(quillo::audio::AudioType::SoundEffect));
}

void PlaySoundEffect(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vec3& position,
                     float volume) {
    if (!clip || !SoundEffectsEnabled()) return;
    engine::AudioSource::PlayClipAtPoint(clip, position, volume);
}
