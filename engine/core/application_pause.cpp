/*
 * Keeps the pause reasons as bits and stops the game clock when the first is added, restarting it
 * when the last is lifted.
 */
#include "engine/core/application_pause.h"

#include "engine/core/time.h"

namespace engine {

const char* ToString(PauseReason reason) {
    switch (reason) {
        case PauseReason::Window:
            return "Window";
        case PauseReason::Player:
            return "Player";
        case PauseReason::Advert:
            return "Advert";
    }
    return "Window";
}

void ApplicationPause::SetPaused(PauseReason reason, bool paused) {
    if (pausedFor(reason) == paused) return;
    const bool wasPaused = this->paused();
    reasons_ = paused ? (reasons_ | Bit(reason)) : (reasons_ & ~Bit(reason));
    const bool nowPaused = this->paused();
    if (nowPaused && !wasPaused) {
        // Saved on the first reason only: a second one would save the 0 set here, and the game
        // would stay frozen after resuming.
        scaleBeforePause_ = time_.timeScale;
        time_.timeScale = 0.f;
    } else if (!nowPaused && wasPaused && time_.timeScale == 0.f) {
        time_.timeScale = scaleBeforePause_;
    }
    reasonChanged.Raise(reason, paused);
    if (nowPaused != wasPaused) changed.Raise(nowPaused);
}

}  // namespace engine
