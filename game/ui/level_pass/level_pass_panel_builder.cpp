// The panel of a won level, as a card on the panels canvas: the level passed, its points, the score
// counting up, and the wait for the next level.
#include "game/ui/level_pass/level_pass_panel_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/ui_kit.h"
#include "game/ui/level_pass/level_pass_panel.h"
#include "game/ui/level_pass/time_out_progress_bar.h"
#include "game/ui/widgets/in_level_ui.h"

namespace in_level_ui {

namespace {

// Colours on the white card beyond the shared style; each label keeps 4.5:1 on what is under it.
const engine::Color kPassBadge{0.071f, 0.463f, 0.227f, 1.f};  // #12763A: white check 5.7:1

}  // namespace

LevelPassPanel& BuildPassPanel(const UiKit& kit, engine::GameObject& canvas) {
    const UiStyle& s = kit.style();
    LevelPassPanel& panel = kit.Panel<LevelPassPanel>("LevelPassPanel", canvas, "PopUp");
    engine::GameObject& card = kit.ModalCard(panel.gameObject(), 690.f, 0.35f);

    engine::GameObject& badge =
        kit.Rect("Badge", card, {0.5f, 0.5f}, {0.f, 220.f}, {150.f, 150.f}).gameObject();
    kit.Rounded(badge, kPassBadge, 75.f).raycastTarget = false;
    kit.Label(kit.Fill("Check", badge).gameObject(), "\u2713", 104, engine::Color::White(), true);
    panel._text = &CardLabel(kit, card, "Title", 80.f, 110.f, "", s.titleSize, true, true);
    // The level's points on the primary colour's pill, the score counting up under it.
    engine::GameObject& points =
        kit.Rect("Points", card, {0.5f, 0.5f}, {0.f, -20.f}, {260.f, 88.f}).gameObject();
    kit.Rounded(points, s.primaryColor, 44.f).raycastTarget = false;
    panel._pointsTxt = &kit.Label(kit.Fill("Label", points).gameObject(), "", 58, s.primaryLabelColor, true);
    panel._scoreTxt = &CardLabel(kit, card, "Score", -110.f, 64.f, "", s.bodySize, true, false);

    // The wait for the next level (the level flow reloads 1.5 s after the win), emptying.
    CardLabel(kit, card, "NextLevel", -200.f, 50.f, "Next level", 34, false, false);
    engine::GameObject& track =
        kit.Rect("Countdown", card, {0.5f, 0.5f}, {0.f, -255.f}, {560.f, 22.f}).gameObject();
    kit.Rounded(track, s.secondaryColor, 11.f).raycastTarget = false;
    engine::GameObject& fill = kit.Fill("Fill", track).gameObject();
    auto& fillImage = kit.Flat(fill, s.primaryColor);
    fillImage.raycastTarget = false;
    fillImage.SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
    auto& bar = track.AddComponent<TimeOutProgressBar>();
    bar._progressImage = &fillImage;
    bar._maxTimeOut = 1.5f;
    return panel;
}

}  // namespace in_level_ui
