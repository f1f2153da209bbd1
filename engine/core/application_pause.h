#pragma once
// The application's pause, as a phone app is paused: the window pauses it when it loses focus or
// is minimised and resumes it when focus comes back. A paused application has no game time (time
// scale 0, so no fixed steps either) and sound follows `changed`. Owned by the Engine; headless
// runs never pause.
#include "engine/core/event.h"

namespace engine {

struct TimeState;

class ApplicationPause {
  public:
    explicit ApplicationPause(TimeState& time) : time_(time) {}
    ApplicationPause(const ApplicationPause&) = delete;
    ApplicationPause& operator=(const ApplicationPause&) = delete;

    /// Whether the application is paused.
    bool paused() const { return paused_; }
    /// Pauses or resumes; a change raises `changed`. Pausing sets the time scale to 0; resuming
    /// restores the scale from before the pause unless someone has set another one meanwhile.
    void SetPaused(bool paused);

    /// Raised with true when the application pauses and with false when it resumes.
    Event<ApplicationPause, bool> changed;

  private:
    TimeState& time_;
    float scaleBeforePause_ = 1.f;
    bool paused_ = false;
};

}  // namespace engine
