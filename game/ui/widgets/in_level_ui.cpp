/*
 * Builds the small themed widgets that the level's panels and HUD are put together from. Each
 * helper fills a game object through the kit and returns the new component for further adjustment.
 * Plates and labels also get a SkinThemeColorUI with a colour key, and a themed button is made by
 * combining the two.
 */
#include "game/ui/widgets/in_level_ui.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/animation_library.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/skin_theme_color_ui.h"
#include "game/kit/ui_kit.h"

namespace in_level_ui {

engine::ui::Image& ThemedPlate(const UiKit& kit, engine::GameObject& go, const char* key, float radius) {
    // This dark, mostly opaque fill is just the starting colour; the key given below selects the
    // theme's colour.
    engine::ui::Image& image = kit.Rounded(go, {0.f, 0.f, 0.f, 0.8f}, radius);
    // A plate only shows; a drag that starts on it still turns the tower (buttons catch the pointer).
    image.raycastTarget = false;
    go.AddComponent<SkinThemeColorUI>(key);
    return image;
}

engine::ui::Text& ThemedLabel(const UiKit& kit, engine::GameObject& go, const std::string& text, int size,
                              const char* key) {
    engine::ui::Text& label = kit.Label(go, text, size, engine::Color::White(), true);
    go.AddComponent<SkinThemeColorUI>(key);
    return label;
}

engine::ui::Button& ThemedButton(const UiKit& kit, const std::string& name, engine::GameObject& parent,
                                 const std::string& label, int labelSize) {
    engine::GameObject& go = kit.Rect(name, parent, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 150.f}).gameObject();
    // ThemedPlate switches the raycast target off, so it has to be turned on again here or the
    // button's face would let taps through.
    ThemedPlate(kit, go, "panel", 40.f).raycastTarget = true;
    auto& button = go.AddComponent<engine::ui::Button>();
    // A light press: the lightest theme plate keeps its label legible while pressed.
    button.pressedColor = {0.88f, 0.88f, 0.88f, 1.f};
    // An empty label creates no child object at all, which leaves the face free for other content.
    if (!label.empty()) ThemedLabel(kit, kit.Fill("Label", go).gameObject(), label, labelSize, "default");
    return button;
}

engine::ui::Animator* PlayWhenShown(engine::GameObject& go, const std::string& controller,
                                    const std::string& state) {
    const engine::ui::AnimationLibrary* library = engine::Engine::Get().Service<UiContent>().animations();
    // Leaves before adding a component, so a missing controller does not put an idle animator on
    // the object.
    if (!library || !library->Find(controller)) return nullptr;
    auto& animator = go.AddComponent<engine::ui::Animator>();
    library->ApplyTo(animator, controller);
    animator.SetDefaultState(state);
    return &animator;
}

engine::ui::Text& CardLabel(const UiKit& kit, engine::GameObject& card, const std::string& name, float y,
                            float height, const std::string& text, int size, bool bold, bool title) {
    const UiStyle& s = kit.style();
    // The label is centred and 100 units narrower than the panel, leaving 50 on each side: a
    // panelWidth of 900 would give a label 800 wide.
    engine::GameObject& go =
        kit.Rect(name, card, {0.5f, 0.5f}, {0.f, y}, {s.panelWidth - 100.f, height}).gameObject();
    return kit.Label(go, text, size, title ? s.titleColor : s.bodyColor, bold);
}

}  // namespace in_level_ui
