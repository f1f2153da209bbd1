#pragma once
// The look and layout of the pass panel.
namespace engine {
class GameObject;
}
class LevelPassPanel;
class UiKit;

namespace in_level_ui {

/// Builds the hidden pass panel under `canvas` (the panels canvas).
LevelPassPanel& BuildPassPanel(const UiKit& kit, engine::GameObject& canvas);

}  // namespace in_level_ui
