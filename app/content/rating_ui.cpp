/*
 * Builds the rating interface from the shared kit: the pop-up card, the prompt that holds it, and
 * a separate rating button for other panels. BuildRatingPrompt is the way in for the pop-up, which
 * it places on the shared panels canvas before handing it to the prompt. The builders only create
 * and connect objects; a click on the card goes straight to the pop-up's own handlers.
 */
#include "app/content/rating_ui.h"

#include "app/content/rating_prompt.h"
#include "app/content/shared_ui_builder.h"
#include "app/content/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/image.h"
#include "game/ui/shared_ui_manager.h"
#include "storeessentials/rating_button.h"
#include "storeessentials/rating_pop_up.h"

using quillo::store::helpers::RatingPopUp;

namespace {

// The card, canvas units, from top to bottom: the stars on their plate, title, message, buttons.
constexpr float kCardHeight = 860.f;
constexpr float kCardPadding = 50.f;
constexpr float kStarsHeight = 170.f;
constexpr float kTitleHeight = 110.f;
constexpr float kMessageHeight = 170.f;
constexpr float kGap = 24.f;
constexpr int kStarsSize = 92;
// Gold stars on the title colour's dark plate: a pairing with ample contrast (about 11:1).
const engine::Color kStarsColor{1.f, 0.784f, 0.2f, 1.f};

}  // namespace

// The rows are stacked from the top edge down, while the buttons are placed from the bottom edge
// up. Button names come from rating_ui because RatingPilot finds Later by its name among the
// pop-up's children, so the constant has to stay in use here.
RatingPopUp& BuildRatingPopUp(const UiKit& kit, engine::GameObject& canvas) {
    const UiStyle& s = kit.style();
    RatingPopUp& popUp = kit.Panel<RatingPopUp>(rating_ui::kPopUpName, canvas, "PopUp");
    engine::GameObject& root = popUp.gameObject();
    // Modal: the backdrop dims what is behind (the pass panel, the next level) and takes the pointer.
    kit.Flat(kit.Fill("Backdrop", root).gameObject(), s.backdropColor);
    engine::GameObject& card =
        kit.Rect("Card", root, {0.5f, 0.5f}, {0.f, 0.f}, {s.panelWidth, kCardHeight}).gameObject();
    kit.Rounded(card, s.cardColor);
    const float inner = s.panelWidth - 2.f * kCardPadding;
    float top = kCardHeight * 0.5f - kCardPadding;
    // Returns the centre of the next row and moves top below it, so it must be called once per
    // row, in visual order. From a top of 380 the stars are centred at 295, the title at 131 and
    // the message at -33, measured from the card's centre.
    auto next = [&top](float height) {
        const float centre = top - height * 0.5f;
        top -= height + kGap;
        return centre;
    };

    engine::GameObject& plate =
        kit.Rect("Stars", card, {0.5f, 0.5f}, {0.f, next(kStarsHeight)}, {inner, kStarsHeight}).gameObject();
    kit.Rounded(plate, s.titleColor, 30.f);
    kit.Label(kit.Fill("Label", plate).gameObject(), "\u2605\u2605\u2605\u2605\u2605", kStarsSize,
              kStarsColor, true);
    engine::GameObject& title =
        kit.Rect("Title", card, {0.5f, 0.5f}, {0.f, next(kTitleHeight)}, {inner, kTitleHeight}).gameObject();
    kit.Label(title, rating_ui::kTitle, s.titleSize, s.titleColor, true);
    engine::GameObject& message =
        kit.Rect("Message", card, {0.5f, 0.5f}, {0.f, next(kMessageHeight)}, {inner, kMessageHeight})
            .gameObject();
    kit.Label(message, rating_ui::kMessage, s.bodySize, s.bodyColor);

    // The row's lower edge is at -380 and the message ends at -118, so a button height up to 238
    // keeps the usual gap of 24 between them.
    const float bottom = -kCardHeight * 0.5f + kCardPadding;
    engine::GameObject& row = kit.Rect("Buttons", card, {0.5f, 0.5f}, {0.f, bottom + s.buttonHeight * 0.5f},
                                       {inner, s.buttonHeight})
                                  .gameObject();
    auto& layout = row.AddComponent<engine::ui::HorizontalLayout>();
    layout.spacing = s.buttonSpacing;
    layout.maxChildWidth = 600.f;
    // Later first and quiet, Rate last and primary: the main choice sits where the thumb ends up.
    engine::ui::Button& later = kit.Button(rating_ui::kLaterButtonName, row, "Later", false);
    engine::ui::Button& rate = kit.Button(rating_ui::kRateButtonName, row, "Rate", true);
    // The listeners hold a Ref and test it, so a click that comes after the pop-up is gone does
    // nothing.
    later.AddListener([p = engine::Ref<RatingPopUp>(&popUp)] {
        if (p) p->OnClickLater();
    });
    rate.AddListener([p = engine::Ref<RatingPopUp>(&popUp)] {
        if (p) p->OnClickRate();
    });
    return popUp;
}

RatingPrompt& BuildRatingPrompt(const UiKit& kit, const SharedUi& shared) {
    RatingPopUp& popUp = BuildRatingPopUp(kit, shared.panels);
    // The prompt hangs under the shared manager's object and not under the canvas, so it belongs
    // to the manager's hierarchy while its pop-up belongs to the panels.
    engine::GameObject& host =
        engine::GameObject::Create("RatingPrompt", &shared.manager.gameObject().transform());
    auto& prompt = host.AddComponent<RatingPrompt>();
    prompt._popUp = &popUp;
    return prompt;
}

// The component goes on the button's own object, and no listener is added here. The caller chooses
// the parent and the label.
quillo::store::RatingButton& BuildRatingButton(const UiKit& kit, engine::GameObject& parent,
                                               const std::string& label) {
    engine::ui::Button& button = kit.Button("RatingButton", parent, label, false);
    return button.gameObject().AddComponent<quillo::store::RatingButton>();
}
