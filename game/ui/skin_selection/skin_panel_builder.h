#pragma once
// The look and layout of the skin selection panel and its tiles.
namespace engine {
class GameObject;
}
class PlayerSkinSelectionPanel;
class UiKit;

namespace in_level_ui {

/// Builds the hidden skin selection panel under `canvas` (the panels canvas).
PlayerSkinSelectionPanel& BuildSkinPanel(const UiKit& kit, engine::GameObject& canvas);

}  // namespace in_level_ui
