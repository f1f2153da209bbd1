#include "game/ui/rating/rating_ui.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/kit/ui_kit.h"
#include "game/shell/pop_up_panel.h"
#include "game/shell/shared_ui_builder.h"
#include "game/shell/shared_ui_manager.h"
#include "game/ui/rating/rating_prompt.h"
#include "storeessentials/rating_button.h"
#include "storeessentials/rating_pop_up.h"

using quillo::store::helpers::RatingPopUp;

namespace {

// The card, canvas units, from top to bottom: the stars on their badge, the title (one line),
// the message (two lines) and the buttons, each block with the gap that follows it.
constexpr float kCardPadding = 56.f;
constexpr float kStarsWidth = 560.f, kStarsHeight = 136.f, kStarsGap = 40.f;
constexpr float kTitleHeight = 96.f, kTitleGap = 14.f;
constexpr float kMessageHeight = 130.f, kMessageGap = 48.f;
constexpr int kStarsSize = 84;
// The title must fit on one line of the card: "Enjoying the game?" in bold at the style's
// default of 76 is wider than the card's inside.
constexpr int kLargestTitleSize = 66;
// Gold stars on the title colour's dark badge: a pairing with ample contrast (about 11:1).
const engine::Color kStarsColor{1.f, 0.784f, 0.2f, 1.f};

}  // namespace

RatingPopUp& BuildRatingPopUp(const UiKit& kit, engine::GameObject& canvas) {
    const UiStyle& s = kit.style();
    RatingPopUp& popUp = kit.Panel<RatingPopUp>(rating_ui::kPopUpName, canvas, "PopUp");
    engine::GameObject& root = popUp.gameObject();
    const float cardHeight = kCardPadding + kStarsHeight + kStarsGap + kTitleHeight + kTitleGap +
                             kMessageHeight + kMessageGap + s.buttonHeight + kCardPadding;
    engine::GameObject& card = kit.ModalCard(root, cardHeight);
    const float inner = s.panelWidth - 2.f * kCardPadding;
    float top = cardHeight * 0.5f - kCardPadding;
    // The centre of the next block of `height` from the top, and the top moved past it and `gap`.
    auto next = [&top](float height, float gap) {
        const float centre = top - height * 0.5f;
        top -= height + gap;
        return centre;
    };

    engine::GameObject& stars = kit.Rect("Stars", card, {0.5f, 0.5f}, {0.f, next(kStarsHeight, kStarsGap)},
                                         {kStarsWidth, kStarsHeight})
                                    .gameObject();
    kit.Rounded(stars, s.titleColor, kStarsHeight * 0.5f);
    kit.Label(kit.Fill("Label", stars).gameObject(), "\u2605\u2605\u2605\u2605\u2605", kStarsSize,
              kStarsColor, true);
    engine::GameObject& title =
        kit.Rect("Title", card, {0.5f, 0.5f}, {0.f, next(kTitleHeight, kTitleGap)}, {inner, kTitleHeight})
            .gameObject();
    kit.Label(title, rating_ui::kTitle, std::min(s.titleSize, kLargestTitleSize), s.titleColor, true);
    engine::GameObject& message = kit.Rect("Message", card, {0.5f, 0.5f},
                                           {0.f, next(kMessageHeight, kMessageGap)}, {inner, kMessageHeight})
                                      .gameObject();
    kit.Label(message, rating_ui::kMessage, s.bodySize, s.bodyColor);

    engine::GameObject& row = kit.ButtonRow(card, -cardHeight * 0.5f + kCardPadding, inner);
    // Later first and quiet, Rate last and primary: the main choice sits where the thumb ends up.
    engine::ui::Button& later = kit.Button(rating_ui::kLaterButtonName, row, "Later", false);
    engine::ui::Button& rate = kit.Button(rating_ui::kRateButtonName, row, "Rate", true);
    later.AddListener([p = engine::Ref<RatingPopUp>(&popUp)] {
        if (p) p->OnClickLater();
    });
    rate.AddListener([p = engine::Ref<RatingPopUp>(&popUp)] {
        if (p) p->OnClickRate();
    });
    popUp.SetOnOpenFailed(&TellStorePageNotOpened);
    return popUp;
}

void TellStorePageNotOpened() {
    SharedUIManager* shared = SharedUIManager::Instance();
    PopUpPanel* popUp = shared ? shared->_popUpPanel.get() : nullptr;
    if (!popUp) return;
    // The player is answering another question; the log has the failure.
    if (popUp->Showing()) return;
    popUp->ShowAsInfo(rating_ui::kNotOpenedTitle, rating_ui::kNotOpenedMessage);
}

RatingPrompt& BuildRatingPrompt(const UiKit& kit, const SharedUi& shared) {
    RatingPopUp& popUp = BuildRatingPopUp(kit, shared.panels);
    engine::GameObject& host =
        engine::GameObject::Create("RatingPrompt", &shared.manager.gameObject().transform());
    auto& prompt = host.AddComponent<RatingPrompt>();
    prompt._popUp = &popUp;
    return prompt;
}

quillo::store::RatingButton& BuildRatingButton(const UiKit& kit, engine::GameObject& parent,
                                               const std::string& label) {
    engine::ui::Button& button = kit.Button("RatingButton", parent, label, false);
    auto& rating = button.gameObject().AddComponent<quillo::store::RatingButton>();
    rating.SetOnOpenFailed(&TellStorePageNotOpened);
    return rating;
}
