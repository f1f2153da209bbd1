#pragma once
// The window as game and interface code see it: its size in window pixels (the units of pointer
// positions and interface draw items) and the pause that losing focus or minimising causes.
// Exists headless, where the size is the configured window size and nothing ever pauses.
#include "engine/core/event.h"

namespace engine {

class Screen {
  public:
    /// Window width in window pixels (540 by default and headless).
    static int width() { return width_; }
    /// Window height in window pixels (960 by default and headless).
    static int height() { return height_; }
    /// Drawable pixels per window pixel (above 1 on high-DPI screens).
    static float pixelScale() { return pixelScale_; }
    /// Whether the window has paused the game (focus lost or minimised).
    static bool paused() { return paused_; }

    /// Raised with true when the window pauses the game (focus lost, minimised) and with false when
    /// it resumes; sound listens to it.
    static inline Event<Screen, bool> pauseChanged;

    /// Set by the window; tests may set a size for headless layout.
    static void SetSize(int width, int height, float pixelScale = 1.f) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
        pixelScale_ = pixelScale > 0.f ? pixelScale : 1.f;
    }
    /// Set by the window when it pauses or resumes the game.
    static void SetPaused(bool paused) {
        if (paused_ == paused) return;
        paused_ = paused;
        pauseChanged.Raise(paused);
    }

  private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float pixelScale_ = 1.f;
    static inline bool paused_ = false;
};

}  // namespace engine
