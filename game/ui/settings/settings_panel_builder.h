#pragma once
// The look and layout of the settings panel, with its switches bound to the audio settings.
namespace engine {
class GameObject;
}
class SettingsPanel;
class UiKit;

namespace in_level_ui {

/// Builds the hidden settings panel under `canvas` (the panels canvas).
SettingsPanel& BuildSettingsPanel(const UiKit& kit, engine::GameObject& canvas);

}  // namespace in_level_ui
