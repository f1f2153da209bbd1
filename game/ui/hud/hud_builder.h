#pragma once
// The look and layout of the HUD along the top of the level, its pause button and mute mark.
namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}
class GamePlayPanel;
class UiKit;

namespace in_level_ui {

/// Builds the HUD under `canvas` (the HUD canvas).
GamePlayPanel& BuildHud(const UiKit& kit, engine::GameObject& canvas);
/// The mark under the pause button that shows while music and sound are both off.
void BuildMuteIndicator(const UiKit& kit, engine::GameObject& canvas);
/// The HUD's pause button at the top right of `canvas`; whoever builds it binds its click.
engine::ui::Button& BuildPauseButton(const UiKit& kit, engine::GameObject& canvas);

}  // namespace in_level_ui
