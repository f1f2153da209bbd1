/*
 * Creates the manager's object first, then hangs two canvases under it: one for the shared panels,
 * one for the fade. Each panel is built hidden from the style's measures and put into the
 * manager's slot, where the static accessors find it. The save notice has no slot; it lives on the
 * shared canvas and drives its own banner.
 */
#include "game/shell/shared_ui_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/ui_kit.h"
#include "game/shell/save_status_notice.h"
#include "game/shell/shared_ui_manager.h"

namespace {

// The pop-up's card, canvas units: title, message and the row of buttons from top to bottom.
constexpr float kCardHeight = 700.f;
// Measured from the card's centre, the content starts at 350 - 50 = 300. The title fills 300 to
// 190, a space of 20 follows, the message fills 170 to -90, and the button row is set at -350 + 50
// = -300.
constexpr float kCardPadding = 50.f;
constexpr float kTitleHeight = 110.f;
constexpr float kMessageHeight = 260.f;
// The most buttons a view model may have: PopUpPanel refuses more than the widgets made here.
constexpr int kPopUpButtons = 3;

PopUpPanel& BuildPopUp(const UiKit& kit, engine::GameObject& canvas) {
    const UiStyle& s = kit.style();
    PopUpPanel& popUp = kit.Panel<PopUpPanel>("PopUpPanel", canvas, "PopUp");
    engine::GameObject& root = popUp.gameObject();
    engine::GameObject& card = kit.ModalCard(root, kCardHeight);
    const float inner = s.panelWidth - 2.f * kCardPadding;
    const float top = kCardHeight * 0.5f - kCardPadding;
    engine::GameObject& title =
        kit.Rect("Title", card, {0.5f, 0.5f}, {0.f, top - kTitleHeight * 0.5f}, {inner, kTitleHeight})
            .gameObject();
    popUp._titleTxt = &kit.Label(title, "", s.titleSize, s.titleColor, true);
    engine::GameObject& message =
        kit.Rect("Message", card, {0.5f, 0.5f}, {0.f, top - kTitleHeight - 20.f - kMessageHeight * 0.5f},
                 {inner, kMessageHeight})
            .gameObject();
    popUp._messageTxt = &kit.Label(message, "", s.bodySize, s.bodyColor);
    engine::GameObject& row = kit.ButtonRow(card, -kCardHeight * 0.5f + kCardPadding, inner);
    // The labels stay empty and the colours provisional, because binding a view model sets both.
    // The order of creation is the display order that decides which button is the main one.
    for (int i = 0; i < kPopUpButtons; ++i)
        popUp._buttons.emplace_back(&kit.Button("Button" + std::to_string(i), row, "", false));
    // Filled by position, so the order must match the fields of ButtonColors: primary, its label,
    // secondary, its label. Swapped values would still compile.
    popUp.SetButtonColors({s.primaryColor, s.primaryLabelColor, s.secondaryColor, s.secondaryLabelColor});
    return popUp;
}

// The banner that says progress is not being saved: near the top, clear of the HUD's numbers.
constexpr float kBannerHeight = 190.f;
// Distance from the top edge of the canvas to the banner's upper edge. The card is anchored at the
// top centre, so its middle lies at -330 - 95 = -425.
constexpr float kBannerTop = 330.f;

void BuildSaveStatusNotice(const UiKit& kit, engine::GameObject& canvas) {
    const UiStyle& s = kit.style();
    // The notice sits on the canvas, not on the banner it shows and hides, so its LateUpdate does
    // not depend on the banner's object being active.
    auto& notice = canvas.AddComponent<SaveStatusNotice>();
    ShowHidable& banner = kit.Panel<ShowHidable>("SaveStatusBanner", canvas, "Panel");
    engine::GameObject& card =
        kit.Rect("Card", banner.gameObject(), {0.5f, 1.f}, {0.f, -kBannerTop - kBannerHeight * 0.5f},
                 {s.panelWidth, kBannerHeight})
            .gameObject();
    // Only shown, never pressed: a drag that starts on it still turns the tower.
    kit.Rounded(card, s.cardColor).raycastTarget = false;
    // Leaves 40 units free on each side. Within the card's half height of 95 the title covers 73
    // to 3 and the detail -12 to -72, so the two lines do not touch.
    const float inner = s.panelWidth - 80.f;
    engine::GameObject& title =
        kit.Rect("Title", card, {0.5f, 0.5f}, {0.f, 38.f}, {inner, 70.f}).gameObject();
    engine::ui::Text& titleTxt = kit.Label(title, "", s.bodySize + 6, s.titleColor, true);
    engine::GameObject& detail =
        kit.Rect("Detail", card, {0.5f, 0.5f}, {0.f, -42.f}, {inner, 60.f}).gameObject();
    notice.SetBanner(banner, titleTxt, kit.Label(detail, "", s.bodySize - 8, s.bodyColor));
}

}  // namespace

SharedUi BuildSharedUi(const UiKit& kit) {
    engine::GameObject& root = engine::GameObject::Create("SharedUIManager");
    auto& manager = root.AddComponent<SharedUIManager>();
    // Both canvases are children of the manager's object, so they are kept across scene loads
    // along with it.
    engine::GameObject& panels = kit.Canvas("SharedCanvas", ui_layers::kShared, &root.transform());
    manager._popUpPanel = &BuildPopUp(kit, panels);
    BuildSaveStatusNotice(kit, panels);

    // The cover of scene loads, above every other canvas; while it shows it takes the pointer.
    engine::GameObject& fadeCanvas = kit.Canvas("FadeCanvas", ui_layers::kFade, &root.transform());
    FadeEffectPanel& fade = kit.Panel<FadeEffectPanel>("FadeEffectPanel", fadeCanvas, "Fade");
    kit.Flat(fade.gameObject(), kit.style().fadeColor);
    fade.GetComponent<engine::ui::RectTransform>()->SetBleedsToScreenEdges(true);
    manager._fadeEffectPanel = &fade;
    // The consent slot is still empty here: until the caller sets it,
    // SharedUIManager::ConsentPanel() throws.
    return {manager, panels};
}
