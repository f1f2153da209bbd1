#pragma once
// The application's pause, as a phone app is paused. Several things pause it, each for its own
// reason: the window (focus lost or minimised), the player (the pause menu) and a full-screen
// advert. The application is paused while any reason holds and resumes when the last one is
// lifted, so an advert closing while the window is still in the background leaves the game
// paused. A paused application has no game time (time scale 0, so no fixed steps either) and
// sound follows `changed`. Owned by the Engine; headless runs have no window to pause them.
#include <cstdint>

#include "engine/core/event.h"

namespace engine {

struct TimeState;

/// Why the application is paused; reasons combine.
enum class PauseReason : std::uint8_t {
    Window = 1 << 0,  ///< The window lost focus or was minimised.
    Player = 1 << 1,  ///< The player paused (the pause menu is open).
    Advert = 1 << 2,  ///< A full-screen advert covers the game.
};

/// The reason's name ("Window", "Player", "Advert").
const char* ToString(PauseReason reason);

/// The pause state of the running application (one per Engine, `engine.pause()`).
class ApplicationPause {
  public:
    /// Pauses and resumes the game clock in `time` (the Engine's own).
    explicit ApplicationPause(TimeState& time) : time_(time) {}
    ApplicationPause(const ApplicationPause&) = delete;
    ApplicationPause& operator=(const ApplicationPause&) = delete;

    /// Whether the application is paused, for any reason.
    bool paused() const { return reasons_ != 0; }
    /// Whether `reason` is one of the reasons it is paused for.
    bool pausedFor(PauseReason reason) const { return (reasons_ & Bit(reason)) != 0; }
    /// Adds (`paused`) or lifts one reason. The first reason sets the time scale to 0; lifting the
    /// last restores the scale from before the pause unless someone has set another one meanwhile.
    /// Adding a reason that holds already, or lifting one that does not, changes nothing.
    void SetPaused(PauseReason reason, bool paused);

    /// Raised with true when the application pauses and with false when it resumes.
    Event<ApplicationPause, bool> changed;
    /// Raised with the reason and whether it now holds, whenever one is added or lifted (before
    /// `changed` when the whole pause flips with it).
    Event<ApplicationPause, PauseReason, bool> reasonChanged;

  private:
    static std::uint8_t Bit(PauseReason reason) { return static_cast<std::uint8_t>(reason); }

    TimeState& time_;
    float scaleBeforePause_ = 1.f;
    std::uint8_t reasons_ = 0;
};

}  // namespace engine
