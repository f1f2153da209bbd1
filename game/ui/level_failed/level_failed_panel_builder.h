#pragma once
// The look and layout of the failed panel, with its buttons bound to the panel.
namespace engine {
class GameObject;
}
class LevelFailedPanel;
class UiKit;

namespace in_level_ui {

/// Builds the hidden failed panel under `canvas` (the panels canvas).
LevelFailedPanel& BuildFailedPanel(const UiKit& kit, engine::GameObject& canvas);

}  // namespace in_level_ui
