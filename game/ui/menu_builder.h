#pragma once
// The look and layout of the start menu and the first-start hint.
namespace engine {
class GameObject;
}
class MenuPanel;
class UiKit;

namespace in_level_ui {

/// Builds the start menu along the bottom of `canvas` (the HUD canvas).
MenuPanel& BuildMenu(const UiKit& kit, engine::GameObject& canvas);
/// Builds the first-start hint above the menu.
void BuildFirstStartHint(const UiKit& kit, engine::GameObject& canvas);

}  // namespace in_level_ui
