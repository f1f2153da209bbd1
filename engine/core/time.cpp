/*
 * Changes the running engine's clock settings; nonpositive steps are ignored, negative scales
 * become 0.
 */
#include "engine/core/time.h"

namespace engine {

void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0.f) State().fixedDeltaTime = seconds;
}

void Time::SetTimeScale(float scale) {
    State().timeScale = scale < 0.f ? 0.f : scale;
}

}  // namespace engine
