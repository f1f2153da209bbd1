#include <emscripten.h>

#include "app/page_safe_area.h"

namespace {

// Module.ringfallSafeArea: {left, top, right, bottom, width, height}, CSS pixels; 0 while unset.
EM_JS(int, ReadPageSafeArea, (float* out), {
    const area = Module.ringfallSafeArea;
    if (!area) return 0;
    const at = out >> 2;
    HEAPF32[at] = area.left;
    HEAPF32[at + 1] = area.top;
    HEAPF32[at + 2] = area.right;
    HEAPF32[at + 3] = area.bottom;
    HEAPF32[at + 4] = area.width;
    HEAPF32[at + 5] = area.height;
    return 1;
});
// What the screen took, in window pixels, for the page and its tests to see.
EM_JS(void, ShowSafeArea, (float left, float top, float right, float bottom),
      { Module.ringfallSafeAreaSet = {left : left, top : top, right : right, bottom : bottom}; });

}  // namespace

void PageSafeArea::Update() {
    float page[6];
    if (!ReadPageSafeArea(page)) return;
    // CSS pixels to window pixels: the same on every browser seen so far, but the window's size is
    // the game's to know.
    const float sx = page[4] > 0.f ? static_cast<float>(engine::Screen::width()) / page[4] : 1.f;
    const float sy = page[5] > 0.f ? static_cast<float>(engine::Screen::height()) / page[5] : 1.f;
    engine::Screen::SetSafeArea({page[0] * sx, page[1] * sy, page[2] * sx, page[3] * sy});
    const engine::ScreenInsets& set = engine::Screen::safeArea();
    if (told_ && set == shown_) return;
    told_ = true;
    shown_ = set;
    ShowSafeArea(set.left, set.top, set.right, set.bottom);
}
