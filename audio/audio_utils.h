#pragma once
// One-shot sounds on their own short-lived objects. The switches are not consulted here: callers
// ask AudioSettings::IsEnable themselves.
#include <memory>

#include "engine/core/math.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace quillo::audio {

class AudioUtils {
  public:
    /// Plays `clip` on a new object "Clip" at `position`; with `autoDestroy` the object goes once
    /// the clip's length in seconds has passed. Returns the playing source.
    static engine::AudioSource& PlayClipAtPoint(const std::shared_ptr<engine::AudioClip>& clip,
                                                const engine::Vec3& position, bool autoDestroy);
};

}  // namespace quillo::audio
