// The pause overlay: a card that says the tower waits, resume as the main choice, the balls and
// the settings side by side under it, and restart last, away from the thumb's first reach.
#include "game/ui/pause/pause_panel_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/kit/ui_kit.h"
#include "game/ui/pause/pause_panel.h"
#include "game/ui/widgets/in_level_ui.h"

namespace in_level_ui {

namespace {

// The card, canvas units, from top to bottom: title, message, then the buttons one row each.
constexpr float kPadding = 60.f;
constexpr float kTitleHeight = 110.f;
constexpr float kMessageHeight = 70.f;
constexpr float kMessageGap = 40.f;
// Used between the rows and also between the two buttons that share one.
constexpr float kRowGap = 30.f;
constexpr float kButtonWidth = 660.f;

// Sets position and width per button; the height comes from the style, the same value the card's
// height is reckoned with.
engine::ui::Button& PlaceButton(const UiKit& kit, engine::GameObject& parent, const char* name,
                                const std::string& label, bool primary, engine::Vec2 at, float width) {
    engine::ui::Button& button = kit.Button(name, parent, label, primary);
    auto& rect = *button.GetComponent<engine::ui::RectTransform>();
    rect.SetAnchoredPosition(at);
    rect.SetSizeDelta({width, kit.style().buttonHeight});
    return button;
}

}  // namespace

PausePanel& BuildPausePanel(const UiKit& kit, engine::GameObject& canvas) {
    const UiStyle& s = kit.style();
    PausePanel& panel = kit.Panel<PausePanel>("PausePanel", canvas, "PopUp");
    // Must add up the same parts that `top` steps through below, or the bottom padding comes out
    // wrong. With a button height of 100 the card is 700 high.
    const float height = kPadding + kTitleHeight + kMessageHeight + kMessageGap + 3.f * s.buttonHeight +
                         2.f * kRowGap + kPadding;
    engine::GameObject& card = kit.ModalCard(panel.gameObject(), height);
    // Top edge of the next element, measured from the card's centre. In the 700 card it starts at
    // 290, which puts the title's centre at 235 and the message's at 145.
    float top = height * 0.5f - kPadding;
    CardLabel(kit, card, "Title", top - kTitleHeight * 0.5f, kTitleHeight, "PAUSED", s.titleSize + 8, true,
              true);
    top -= kTitleHeight;
    CardLabel(kit, card, "Message", top - kMessageHeight * 0.5f, kMessageHeight, "The tower waits for you.",
              s.bodySize, false, false);
    top -= kMessageHeight + kMessageGap;

    // Each call returns the centre of the next row and moves `top` past it, so the calls must
    // follow the order on screen. In the 700 card they give 20, -110 and -240.
    auto row = [&top, &s] {
        const float centre = top - s.buttonHeight * 0.5f;
        top -= s.buttonHeight + kRowGap;
        return centre;
    };
    engine::ui::Button& resume =
        PlaceButton(kit, card, "ResumeButton", "\u25B6  Resume", true, {0.f, row()}, kButtonWidth);
    // Taken once and shared by both buttons; a second call would put the settings a row lower.
    const float pairY = row();
    // (660 - 30) / 2 = 315 each, centred at -172.5 and 172.5, so the pair lines up with the
    // full-width buttons' edges.
    const float half = (kButtonWidth - kRowGap) * 0.5f;
    engine::ui::Button& skins =
        PlaceButton(kit, card, "PauseSkinsButton", "Balls", false, {-(half + kRowGap) * 0.5f, pairY}, half);
    engine::ui::Button& settings = PlaceButton(kit, card, "PauseSettingsButton", "Settings", false,
                                               {(half + kRowGap) * 0.5f, pairY}, half);
    engine::ui::Button& restart =
        PlaceButton(kit, card, "PauseRestartButton", "\u21BB  Restart", false, {0.f, row()}, kButtonWidth);

    Bind(resume, panel, &PausePanel::OnClickResume);
    Bind(skins, panel, &PausePanel::OnClickSkins);
    Bind(settings, panel, &PausePanel::OnClickSettings);
    Bind(restart, panel, &PausePanel::OnClickRestart);
    // These fields are private; PausePanel names this function a friend so that it can fill them.
    panel._resumeButton = &resume;
    panel._skinsButton = &skins;
    panel._settingsButton = &settings;
    panel._restartButton = &restart;
    return panel;
}

}  // namespace in_level_ui
