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

/// Puts the store package's rating button into the settings panel's rating row, `slot` (a
/// rectangle as wide as the card's rows and one button high); true when it did, and the settings
/// card makes room for the row.
bool AddRatingButton(const UiKit& kit, engine::GameObject& slot);
