/*
 * Gives each sound its own object and source, so one sound does not cut off another.
 */
#include "audio/audio_utils.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"

namespace quillo::audio {

engine::AudioSource& AudioUtils::PlayClipAtPoint(const std::shared_ptr<engine::AudioClip>& clip,
                                                 const engine::Vec3& position, bool autoDestroy) {
    engine::GameObject& object = engine::GameObject::Create("Clip");
    object.transform().SetPosition(position);
    auto& source = object.AddComponent<engine::AudioSource>();
    source.SetClip(clip);
    source.Play();
    // Without a clip the delay is 0. The returned source goes with the object, so callers must not
    // keep the reference past that time.
    if (autoDestroy) engine::Destroy(object, clip ? clip->length() : 0.f);
    return source;
}

}  // namespace quillo::audio
