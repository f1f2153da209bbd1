// The pause overlay: a card that says the tower waits, and the resume button.
#include "game/ui/pause/pause_panel_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/kit/ui_kit.h"
#include "game/ui/pause/pause_panel.h"
#include "game/ui/widgets/in_level_ui.h"

namespace in_level_ui {

PausePanel& BuildPausePanel(const UiKit& kit, engine::GameObject& canvas) {
    const UiStyle& s = kit.style();
    PausePanel& panel = kit.Panel<PausePanel>("PausePanel", canvas, "PopUp");
    engine::GameObject& card = kit.ModalCard(panel.gameObject(), 560.f);
    CardLabel(kit, card, "Title", 170.f, 110.f, "PAUSED", s.titleSize + 8, true, true);
    CardLabel(kit, card, "Message", 60.f, 70.f, "The tower waits for you.", s.bodySize, false, false);
    engine::ui::Button& resume = kit.Button("ResumeButton", card, "\u25B6  Resume", true);
    resume.GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0.f, -150.f});
    Bind(resume, panel, &PausePanel::OnClickResume);
    panel._resumeButton = &resume;
    return panel;
}

}  // namespace in_level_ui
