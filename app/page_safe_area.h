#pragma once
// The page's safe area (the part no notch, rounded corner or system bar covers) handed to the
// game's screen: web/pwa/safe_area.js keeps the browser's env(safe-area-inset-*) in CSS pixels on
// the page, and each frame they are set, in window pixels, as engine::Screen's safe area.
#include "engine/render/screen.h"

class PageSafeArea {
  public:
    /// Reads the page's latest insets and sets them as the screen's safe area (before the frame
    /// lays out the interface). Leaves the screen alone while the page has given none.
    void Update();

  private:
    engine::ScreenInsets shown_;  ///< What the page was last told was set.
    bool told_ = false;
};
