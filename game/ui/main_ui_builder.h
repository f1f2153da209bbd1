#pragma once
// The interface of one level: the HUD (score, best score, level numbers and progress, "+N"
// tiles, the pause button), the start menu with the first-start hint, the pass, failed, skin
// selection, settings and pause panels, the UIManager that routes the level's events to them and
// the interface's keys.
namespace engine {
class GameObject;
}
class UiKit;

/// Adds the level's interface to the scene being built and returns the UIManager's object.
engine::GameObject& BuildMainUi(const UiKit& kit);
