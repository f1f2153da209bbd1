#pragma once
#include <cstdint>

// The window as game and interface code see it: its size in window pixels (the units of pointer
// positions and interface draw items). Exists headless, where the size is the configured window
// size. The pause a window causes is the application's (engine/core/application_pause.h).

namespace engine {

/// Distances in window pixels from each edge of the window.
struct ScreenInsets {
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
    bool operator==(const ScreenInsets&) const = default;
};

/// Class-wide window size; set by the RenderSystem each frame, by tests headless.
class Screen {
  public:
    /// Window width in window pixels (540 by default and headless).
    static int width() { return width_; }
    /// Window height in window pixels (960 by default and headless).
    static int height() { return height_; }
    /// Drawable pixels per window pixel (above 1 on high-DPI screens).
    static float pixelScale() { return pixelScale_; }
    /// The part of the window that no notch, rounded corner or system bar covers, as insets in
    /// window pixels from each edge (all 0 unless the platform says otherwise).
    using Insets = ScreenInsets;
    static const Insets& safeArea() { return safeArea_; }
    /// Set by the platform (the page's env(safe-area-inset-*) on the web); tests may set it. Each
    /// inset is clamped to 0 .. 45 % of its side, so a hostile value cannot swallow the window.
    static void SetSafeArea(Insets insets) {
        const auto clamp = [](float v, int side) {
            const float most = 0.45f * static_cast<float>(side);
            return v > 0.f ? (v < most ? v : most) : 0.f;
        };
        safeArea_ = {clamp(insets.left, width_), clamp(insets.top, height_), clamp(insets.right, width_),
                     clamp(insets.bottom, height_)};
    }

    /// Set by the window; tests may set a size for headless layout.
    static void SetSize(int width, int height, float pixelScale = 1.f) {
        width = width > 0 ? width : 1;
        height = height > 0 ? height : 1;
        if (width != width_ || height != height_) ++sizeStamp_;
        width_ = width;
        height_ = height;
        pixelScale_ = pixelScale > 0.f ? pixelScale : 1.f;
    }
    /// A count that moves on whenever the size changes: what was worked out from the size holds
    /// while it reads the same (the window sets the size every frame, mostly to what it was).
    static std::uint64_t sizeStamp() { return sizeStamp_; }

  private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float pixelScale_ = 1.f;
    static inline Insets safeArea_;
    static inline std::uint64_t sizeStamp_ = 1;
};

}  // namespace engine
