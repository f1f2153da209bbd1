#pragma once
// The bridge from widgets to the renderer: every frame the renderer asks for the interface as a
// flat list of draw items in window pixels (see engine/render/ui_draw_item.h).
#include <vector>

#include "engine/render/ui_draw_item.h"

namespace engine::ui {

/// Appends the draw items of every enabled canvas for a window of `windowW` × `windowH` pixels,
/// canvases in sorting order, widgets in hierarchy order (later on top), then the device's toast.
void CollectDrawItems(int windowW, int windowH, std::vector<UiDrawItem>& out);

/// Registers CollectDrawItems as the renderer's overlay drawer (the first Canvas does it; calling
/// it again does nothing).
void InstallUi();

}  // namespace engine::ui
