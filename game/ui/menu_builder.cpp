// The start menu of a fresh run along the bottom of the screen (the balls, how to play, the
// settings) and the first-start hint above it, which shows the drag it asks for.
#include "game/ui/menu_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/ui_kit.h"
#include "game/ui/drag_hint_gesture.h"
#include "game/ui/first_start_hint.h"
#include "game/ui/help_button.h"
#include "game/ui/menu_panel.h"
#include "game/ui/skin_selection/ball_color_tint.h"
#include "game/ui/widgets/in_level_ui.h"

namespace in_level_ui {

namespace {

constexpr float kRowY = 200.f;  // the buttons' centre above the bottom edge
constexpr float kButton = 176.f;

// A square menu button: a picture or glyph on top, a caption under it.
engine::ui::Button& MenuButton(const UiKit& kit, engine::GameObject& row, const char* name, float x,
                               const std::string& glyph, const std::string& caption) {
    engine::ui::Button& button = ThemedButton(kit, name, row, "", 0);
    auto& rect = *button.GetComponent<engine::ui::RectTransform>();
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetAnchoredPosition({x, 0.f});
    rect.SetSizeDelta({caption.empty() ? kButton : 240.f, kButton});
    engine::GameObject& go = button.gameObject();
    if (!glyph.empty()) {
        engine::GameObject& mark =
            kit.Rect("Glyph", go, {0.5f, 0.5f}, {0.f, caption.empty() ? 0.f : 22.f}, {200.f, 110.f})
                .gameObject();
        ThemedLabel(kit, mark, glyph, caption.empty() ? 92 : 76, "default");
    }
    if (!caption.empty()) {
        engine::GameObject& text =
            kit.Rect("Caption", go, {0.5f, 0.f}, {0.f, 36.f}, {230.f, 50.f}).gameObject();
        ThemedLabel(kit, text, caption, 34, "default");
    }
    return button;
}

}  // namespace

MenuPanel& BuildMenu(const UiKit& kit, engine::GameObject& canvas) {
    engine::GameObject& root = kit.Fill("MenuPanel", canvas).gameObject();
    auto& menu = root.AddComponent<MenuPanel>();
    engine::GameObject& row =
        kit.Rect("Buttons", root, {0.5f, 0.f}, {0.f, kRowY}, {980.f, kButton}).gameObject();

    engine::ui::Button& skins = MenuButton(kit, row, "SkinsButton", -330.f, "", "BALLS");
    engine::GameObject& icon =
        kit.Rect("Icon", skins.gameObject(), {0.5f, 0.5f}, {0.f, 22.f}, {104.f, 104.f}).gameObject();
    auto& picture = icon.AddComponent<engine::ui::Image>();
    picture.raycastTarget = false;
    icon.AddComponent<BallColorTint>();
    menu._skinIcon = &picture;
    Bind(skins, menu, &MenuPanel::OnClickSkins);

    engine::ui::Button& help = MenuButton(kit, row, "Help", 0.f, "?", "");
    auto& onHelp = help.gameObject().AddComponent<HelpButton>();
    Bind(help, onHelp, &HelpButton::OnClickHelp);

    engine::ui::Button& settings = MenuButton(kit, row, "SettingsButton", 330.f, "\u2699", "SETTINGS");
    Bind(settings, menu, &MenuPanel::OnClickSettings);
    return menu;
}

void BuildFirstStartHint(const UiKit& kit, engine::GameObject& canvas) {
    // The plate above the menu: the gesture on the left (a finger dragging over a little tower that
    // turns under it), the words on the right.
    constexpr float kPlateWidth = 860.f, kPlateHeight = 250.f, kGap = 68.f;
    constexpr float kPicture = 210.f;
    engine::GameObject& holder = kit.Fill("FirstStartHint", canvas).gameObject();
    auto& hint = holder.AddComponent<FirstStartHint>();
    engine::GameObject& plate =
        kit.Rect("Hint", holder, {0.5f, 0.f}, {0.f, kRowY + kButton * 0.5f + kGap + kPlateHeight * 0.5f},
                 {kPlateWidth, kPlateHeight})
            .gameObject();
    ThemedPlate(kit, plate, "panel", 62.f);
    engine::GameObject& gesture =
        kit.Rect("Gesture", plate, {0.f, 0.5f}, {130.f + kPicture * 0.5f, 0.f}, {kPicture, kPicture})
            .gameObject();
    auto& tower = gesture.AddComponent<engine::ui::Image>();
    tower.raycastTarget = false;
    // Over the rings' front, where a finger would touch the tower.
    engine::GameObject& finger =
        kit.Rect("Finger", gesture, {0.5f, 0.5f}, {0.f, -62.f}, {76.f, 104.f}).gameObject();
    auto& hand = finger.AddComponent<engine::ui::Image>();
    hand.SetSprite(DragHintGesture::DrawFinger(76, 104));
    hand.raycastTarget = false;
    auto& motion = gesture.AddComponent<DragHintGesture>();
    motion._tower = &tower;
    motion._finger = finger.GetComponent<engine::ui::RectTransform>();

    engine::ui::RectTransform& label = kit.Rect(
        "Label", plate, {0.f, 0.5f}, {130.f + kPicture + 30.f + 190.f, 0.f}, {380.f, kPlateHeight - 40.f});
    ThemedLabel(kit, label.gameObject(), FirstStartHint::kText, 50, "default");
    hint._hint = &plate;
}

}  // namespace in_level_ui
