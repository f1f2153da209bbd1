/*
 * Lays out the consent card by stacking rows downwards from its top edge, then wires the buttons
 * to the panel. A running position shared by the whole builder sets each row under the one before,
 * so the order of the calls is the order on screen. The panel's own widget fields are filled on
 * the way out, once the widgets exist.
 */
#include "game/shell/consent_panel_builder.h"

#include "adsmanager/consent_panel.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/horizontal_layout.h"
#include "game/kit/ui_kit.h"

namespace {

using quillo::ads::sample::ConsentPanel;

// The card, canvas units, from top to bottom: title, message, the answers, the policy button and
// the note that says when the policy did not open.
constexpr float kCardHeight = 1440.f;
// These heights have to fit the card together with the style's button height. Inside the padding
// there are 1440 - 2 * 60 = 1320 units; title, message, policy and note take 1050 and the four
// gaps 120, which leaves 150 for the answers.
constexpr float kPadding = 60.f;
constexpr float kTitleHeight = 110.f;
constexpr float kMessageHeight = 730.f;
constexpr float kGap = 30.f;
constexpr float kPolicyHeight = 130.f;
constexpr float kPolicyWidth = 560.f;
constexpr float kNoteHeight = 80.f;
constexpr int kNoteSize = 30;

constexpr const char* kTitle = "About adverts";
constexpr const char* kMessage =
    "Ringfall is free and shows adverts.\n\n"
    "May our ad partners use data from this device, such as its advertising ID, to choose adverts "
    "for you?\n\n"
    "With No you still see adverts, but not personalised ones.\n\n"
    "You can change your answer at any time in Settings.";

/// Calls `handler` on the panel while it exists.
template <void (ConsentPanel::*handler)()>
void Bind(engine::ui::Button& button, ConsentPanel& panel) {
    // The listener keeps a Ref, not the plain reference, so a click that comes after the panel is
    // destroyed finds null and does nothing.
    button.AddListener([p = engine::Ref<ConsentPanel>(&panel)] {
        if (ConsentPanel* target = p.get()) (target->*handler)();
    });
}

}  // namespace

ConsentPanel& BuildConsentPanel(const UiKit& kit, engine::GameObject& canvas) {
    const UiStyle& s = kit.style();
    ConsentPanel& panel = kit.Panel<ConsentPanel>("ConsentPanel", canvas, "PopUp");
    engine::GameObject& root = panel.gameObject();
    engine::GameObject& card = kit.ModalCard(root, kCardHeight);

    const float inner = s.panelWidth - 2.f * kPadding;
    // The upper edge of the next row, measured from the card's centre with y upwards. It starts at
    // 720 - 60 = 660, so the title is centred at 605 and the message begins at 660 - 110 - 30 =
    // 520.
    float top = kCardHeight * 0.5f - kPadding;
    auto place = [&](const char* name, float height) -> engine::GameObject& {
        engine::GameObject& go =
            kit.Rect(name, card, {0.5f, 0.5f}, {0.f, top - height * 0.5f}, {inner, height}).gameObject();
        // Moves the shared position past this row and one gap; rows must therefore be placed from
        // top to bottom.
        top -= height + kGap;
        return go;
    };
    kit.Label(place("Title", kTitleHeight), kTitle, s.titleSize, s.titleColor, true);
    kit.Label(place("Message", kMessageHeight), kMessage, s.bodySize, s.bodyColor, false,
              engine::ui::Text::Alignment::MiddleLeft);

    engine::GameObject& answers = place("Answers", s.buttonHeight);
    auto& layout = answers.AddComponent<engine::ui::HorizontalLayout>();
    layout.spacing = s.buttonSpacing;
    // No before Yes as in every confirmation of the game, but with the same weight: refusing is
    // as easy as agreeing.
    engine::ui::Button& no = kit.Button("No", answers, "No", true);
    engine::ui::Button& yes = kit.Button("Yes", answers, "Yes", true);
    Bind<&ConsentPanel::OnClickNo>(no, panel);
    Bind<&ConsentPanel::OnClickYes>(yes, panel);

    // Placed by hand, since place() would stretch it to the full inner width. It takes the same
    // upper edge and centres itself half its height below.
    engine::ui::Button& policy = kit.Button("Privacy", card, "Privacy policy", false);
    policy.gameObject().GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(
        {0.f, top - kPolicyHeight * 0.5f});
    policy.gameObject().GetComponent<engine::ui::RectTransform>()->SetSizeDelta(
        {kPolicyWidth, kPolicyHeight});
    Bind<&ConsentPanel::OnClickPrivacy>(policy, panel);
    // Does for the policy button what place() does for the other rows; otherwise the note would
    // lie on top of it.
    top -= kPolicyHeight + kGap;
    engine::GameObject& note = place("PolicyNote", kNoteHeight);
    panel._policyNoteTxt = &kit.Label(note, "", kNoteSize, s.bodyColor);

    panel._yesBtn = &yes;
    panel._noBtn = &no;
    panel._policyBtn = &policy;
    return panel;
}
