#pragma once
// The pictures of the in-level interface, drawn once from distance functions (no image files):
// the on/off switch of the settings, the padlock of locked skins and the ring that marks the
// selected one. White where a picture is to be tinted by its widget's colour.
#include <memory>

namespace engine {
class Sprite;
}

namespace ui_icons {

/// Edge of the selection ring that is its corner, picture pixels (for nine-slicing).
inline constexpr float kRingBorder = 48.f;

/// A switch (a pill with a round knob), in its own colours: green with the knob right when `on`,
/// grey with the knob left when off.
std::shared_ptr<engine::Sprite> Switch(bool on);
/// A white padlock on transparent pixels.
std::shared_ptr<engine::Sprite> Padlock();
/// A white rounded ring (a rounded square outline) on transparent pixels, to be nine-sliced.
std::shared_ptr<engine::Sprite> Ring();

}  // namespace ui_icons
