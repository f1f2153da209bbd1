#pragma once
// Sound effects of the gameplay, played only while the player has them switched on.
#include <memory>

#include "engine/core/math.h"

namespace engine {
class AudioClip;
}

/// Whether sound effects are switched on.
bool SoundEffectsEnabled();
/// Plays `clip` once at `position` when sound effects are on and the clip is present.
void PlaySoundEffect(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vec3& position,
                     float volume);
