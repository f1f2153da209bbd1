#include "engine/core/application_pause.h"

#include "engine/core/time.h"

namespace engine {

void ApplicationPause::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        scaleBeforePause_ = time_.timeScale;
        time_.timeScale = 0.f;
    } else if (time_.timeScale == 0.f) {
        time_.timeScale = scaleBeforePause_;
    }
    changed.Raise(paused);
}

}  // namespace engine
