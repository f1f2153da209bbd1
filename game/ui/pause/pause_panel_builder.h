#pragma once
// The look and layout of the pause overlay.
namespace engine {
class GameObject;
}
class PausePanel;
class UiKit;

namespace in_level_ui {

/// Builds the hidden pause panel under `canvas` (the panels canvas).
PausePanel& BuildPausePanel(const UiKit& kit, engine::GameObject& canvas);

}  // namespace in_level_ui
