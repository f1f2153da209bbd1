/*
 * Builds the level's canvas, a plate with the level and score and a round help button, and keeps
 * the label up to date. BuildMainUi hands its text to a LevelOverlay on the canvas, whose Update
 * polls LevelManager each frame and rewrites the text only when a number has changed. Clicks on
 * the button go through a HelpButton component on the same object.
 */
#include "app/content/level_overlay.h"

#include <string>

#include "app/content/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/skin_theme_color_ui.h"
#include "game/ui/help_button.h"

void LevelOverlay::Update() {
    LevelManager* level = LevelManager::Instance();
    engine::ui::Text* text = label.get();
    if (!level || !text) return;
    // Both remembered numbers start at -1, so a first reading such as level 1, score 0 differs and
    // is written.
    if (level->Level() == shownLevel_ && level->Score() == shownScore_) return;
    shownLevel_ = level->Level();
    shownScore_ = level->Score();
    text->SetText("LEVEL " + std::to_string(shownLevel_) + "     " + std::to_string(shownScore_));
}

engine::GameObject& BuildMainUi(const UiKit& kit) {
    engine::GameObject& canvas = kit.Canvas("UI", ui_layers::kHud);
    // The theme's panel and text colours are chosen as a pair that reads well on every theme.
    engine::GameObject& plate =
        kit.Rect("LevelPlate", canvas, {0.5f, 1.f}, {0.f, -120.f}, {660.f, 130.f}).gameObject();
    kit.Rounded(plate, {0.f, 0.f, 0.f, 0.6f}, 65.f);
    plate.AddComponent<SkinThemeColorUI>("panel");
    engine::GameObject& label = kit.Fill("Label", plate).gameObject();
    auto& text = kit.Label(label, "", 60, engine::Color::White(), true);
    label.AddComponent<SkinThemeColorUI>("default");
    canvas.AddComponent<LevelOverlay>().label = &text;

    engine::ui::Button& help = kit.Button("Help", canvas, "?", false);
    auto& rect = *help.GetComponent<engine::ui::RectTransform>();
    rect.SetAnchors({1.f, 1.f}, {1.f, 1.f});
    rect.SetAnchoredPosition({-110.f, -120.f});
    rect.SetSizeDelta({130.f, 130.f});
    // Half of the 130-unit side as the corner radius makes the square face a circle.
    if (auto* face = help.GetComponent<engine::ui::Image>()) face->SetSliced(UiContent::kRoundedBorder, 65.f);
    // A lighter press than the default: the lightest theme plate keeps its text legible pressed.
    help.pressedColor = {0.88f, 0.88f, 0.88f, 1.f};
    help.gameObject().AddComponent<SkinThemeColorUI>("panel");
    if (auto* mark = help.GetComponentInChildren<engine::ui::Text>()) {
        mark->fontSize = 72;
        mark->gameObject().AddComponent<SkinThemeColorUI>("default");
    }
    auto& onHelp = help.gameObject().AddComponent<HelpButton>();
    // The listener keeps a Ref and not a plain pointer, so a click after the component is gone
    // does nothing.
    help.AddListener([handler = engine::Ref<HelpButton>(&onHelp)] {
        if (HelpButton* h = handler.get()) h->OnClickHelp();
    });
    return canvas;
}
