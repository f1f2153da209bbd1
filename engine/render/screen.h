#pragma once
// The window as game and interface code see it: its size in window pixels (the units of pointer
// positions and interface draw items). Exists headless, where the size is the configured window
// size. The pause a window causes is the application's (engine/core/application_pause.h).

namespace engine {

/// Class-wide window size; set by the RenderSystem each frame, by tests headless.
class Screen {
  public:
    /// Window width in window pixels (540 by default and headless).
    static int width() { return width_; }
    /// Window height in window pixels (960 by default and headless).
    static int height() { return height_; }
    /// Drawable pixels per window pixel (above 1 on high-DPI screens).
    static float pixelScale() { return pixelScale_; }
    /// Set by the window; tests may set a size for headless layout.
    static void SetSize(int width, int height, float pixelScale = 1.f) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
        pixelScale_ = pixelScale > 0.f ? pixelScale : 1.f;
    }

  private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float pixelScale_ = 1.f;
};

}  // namespace engine
