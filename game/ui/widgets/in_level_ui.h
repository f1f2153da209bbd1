#pragma once
// The widgets every piece of the level's interface (the "Main" scene) is built from; each piece is
// built in its own folder and put together by BuildMainUi (main_ui_builder.cpp). Layout is on the
// 1080×1920 reference canvas: the HUD along the top, the menu's buttons along the bottom, panels
// centred as cards.
//
// Legibility: every label sits on an opaque card or on a plate of the theme's "panel" colour with
// the theme's "default" text colour (or "onAccent" on an "accent" plate), so its contrast does
// not depend on what the level draws behind it.
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/button.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Animator;
class Image;
class Text;
}  // namespace engine::ui
class UiKit;

namespace in_level_ui {

/// A rounded plate on `go` in the theme's colour `key`; it lets the pointer through.
engine::ui::Image& ThemedPlate(const UiKit& kit, engine::GameObject& go, const char* key, float radius);
/// A bold label filling `go` in the theme's colour `key`.
engine::ui::Text& ThemedLabel(const UiKit& kit, engine::GameObject& go, const std::string& text, int size,
                              const char* key);
/// A button whose face is a themed plate and whose label is a themed label.
engine::ui::Button& ThemedButton(const UiKit& kit, const std::string& name, engine::GameObject& parent,
                                 const std::string& label, int labelSize);
/// An animator on `go` with the states of `controller` that plays `state` whenever `go` is
/// switched on; nullptr (the widget stands still) when the library lacks the controller.
engine::ui::Animator* PlayWhenShown(engine::GameObject& go, const std::string& controller,
                                    const std::string& state);
/// A label on a card, centred at `y` (canvas units from the card's centre).
engine::ui::Text& CardLabel(const UiKit& kit, engine::GameObject& card, const std::string& name, float y,
                            float height, const std::string& text, int size, bool bold, bool title);

/// Calls `handler` on `target` at every click of `button`, while `target` exists.
template <class C>
void Bind(engine::ui::Button& button, C& target, void (C::*handler)());

}  // namespace in_level_ui

template <class C>
void in_level_ui::Bind(engine::ui::Button& button, C& target, void (C::*handler)()) {
    button.AddListener([t = engine::Ref<C>(&target), handler] {
        if (C* c = t.get()) (c->*handler)();
    });
}
