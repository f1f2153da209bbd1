// The settings panel: music, sound, always high contrast, privacy & adverts, and the rating row.
#include "game/ui/settings/settings_panel_builder.h"

#include "adsmanager/ads_settings.h"
#include "adsmanager/consent_setting.h"
#include "audio/music_button.h"
#include "audio/sound_button.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/ui_icons.h"
#include "game/kit/ui_kit.h"
#include "game/ui/rating/rating_ui.h"
#include "game/ui/settings/settings_panel.h"
#include "game/ui/widgets/in_level_ui.h"

namespace in_level_ui {

namespace {

// The caption's 560 and the switch's 220 together fill this width exactly, so widening either one
// needs a wider row.
constexpr float kRowWidth = 780.f;
constexpr float kRowHeight = 130.f;
constexpr float kGap = 26.f;

// A settings row: its caption on the left (and a second line when given), a switch on the right.
engine::ui::Button& SwitchRow(const UiKit& kit, engine::GameObject& card, const char* name, float y,
                              const std::string& caption, const std::string& detail) {
    const UiStyle& s = kit.style();
    engine::GameObject& row =
        kit.Rect(name, card, {0.5f, 0.5f}, {0.f, y}, {kRowWidth, kRowHeight}).gameObject();
    // An empty detail leaves the caption centred on the row. With a detail the two lines meet
    // without overlapping: the caption spans -10 to 54 around the row's middle, the detail -54 to
    // -10.
    const bool twoLines = !detail.empty();
    engine::GameObject& label =
        kit.Rect("Caption", row, {0.f, 0.5f}, {280.f, twoLines ? 22.f : 0.f}, {560.f, 64.f}).gameObject();
    kit.Label(label, caption, 46, s.titleColor, true, engine::ui::Text::Alignment::MiddleLeft);
    if (twoLines) {
        engine::GameObject& second =
            kit.Rect("Detail", row, {0.f, 0.5f}, {280.f, -32.f}, {560.f, 44.f}).gameObject();
        kit.Label(second, detail, 32, s.bodyColor, false, engine::ui::Text::Alignment::MiddleLeft);
    }
    engine::GameObject& toggle =
        kit.Rect("Switch", row, {1.f, 0.5f}, {-110.f, 0.f}, {220.f, 124.f}).gameObject();
    auto& face = toggle.AddComponent<engine::ui::Image>();
    // Only a starting face: the panel redraws the high-contrast and privacy switches from their
    // settings each time it is enabled.
    face.SetSprite(UiIcons::Current().Switch(true));
    auto& button = toggle.AddComponent<engine::ui::Button>();
    button.pressedColor = {0.9f, 0.9f, 0.9f, 1.f};
    // The caller gets the switch, not the row; the row is the switch's parent.
    return button;
}

}  // namespace

SettingsPanel& BuildSettingsPanel(const UiKit& kit, engine::GameObject& canvas) {
    const UiStyle& s = kit.style();
    SettingsPanel& panel = kit.Panel<SettingsPanel>("SettingsPanel", canvas, "PopUp");
    const UiIcons& icons = UiIcons::Current();
    // The order matters: index 0 is the on face and index 1 the off face, as the panel's own
    // drawing code expects.
    const std::array<std::shared_ptr<engine::Sprite>, 2> switches{icons.Switch(true), icons.Switch(false)};

    // The rating row is made first, on its own, so the card knows whether to make room for it (a
    // build without a store page leaves it out).
    engine::GameObject& slot =
        kit.Rect("RatingSlot", panel.gameObject(), {0.5f, 0.5f}, {0.f, 0.f}, {kRowWidth, s.buttonHeight})
            .gameObject();
    BuildRatingButton(kit, slot, "Rate the game");
    const bool rating = true;
    slot.SetActive(rating);
    panel._ratingSlot = &slot;

    // The advertising consent can be changed here when the game asks it at all.
    const quillo::ads::AdsSettings* ads = quillo::ads::AdsSettings::Default();
    // Without ad settings, or with consent turned off in them, the row is left out and the panel's
    // privacy references stay empty, which its methods check for.
    const bool privacy = ads && ads->ConsentSetting().enable;
    const float title = 100.f;
    // Music, sound and high contrast are there in either case; privacy is the fourth.
    const float switchRows = privacy ? 4.f : 3.f;
    // Gaps lie only between rows: four rows take 4 x 130 + 3 x 26 = 598, three take 442.
    const float rows = switchRows * kRowHeight + (switchRows - 1.f) * kGap;
    // From the top: margin, title, gap, switch rows, the rating row with its gap, then a gap, the
    // Done button and the bottom margin. With four switch rows and the rating row this is 944 plus
    // two button heights. The steps of y below must use the same amounts, or the button misses its
    // margin.
    const float height =
        60.f + title + 40.f + rows + (rating ? kGap + s.buttonHeight : 0.f) + 60.f + s.buttonHeight + 60.f;
    engine::GameObject& card = kit.ModalCard(panel.gameObject(), height);
    // y is measured from the card's middle, upwards, and holds the centre of the block being
    // placed.
    float y = height * 0.5f - 60.f - title * 0.5f;
    CardLabel(kit, card, "Title", y, title, "SETTINGS", s.titleSize, true, true);
    // Half the title, the gap of 40 and half a row lead from the title's centre to that of the
    // first row.
    y -= title * 0.5f + 40.f + kRowHeight * 0.5f;

    engine::ui::Button& music = SwitchRow(kit, card, "MusicRow", y, "Music", "");
    music.gameObject().AddComponent<quillo::audio::MusicButton>()._musicEnableAndDisableSprites = switches;
    y -= kRowHeight + kGap;
    engine::ui::Button& sound = SwitchRow(kit, card, "SoundRow", y, "Sound", "");
    sound.gameObject().AddComponent<quillo::audio::SoundButton>()._soundEnableAndDisableSprites = switches;
    y -= kRowHeight + kGap;
    engine::ui::Button& contrast =
        SwitchRow(kit, card, "HighContrastRow", y, "Always high contrast", "Colour-blind-safe colours");
    Bind(contrast, panel, &SettingsPanel::OnClickHighContrast);
    panel._highContrastButton = &contrast;
    panel._switchSprites = switches;
    // This step comes before the row, not after the contrast row, so that y rests on the last
    // row's centre whether or not privacy is shown.
    if (privacy) {
        y -= kRowHeight + kGap;
        engine::ui::Button& consent = SwitchRow(kit, card, "PrivacyRow", y, SettingsPanel::kPrivacyCaption,
                                                SettingsPanel::kPersonalisedText);
        Bind(consent, panel, &SettingsPanel::OnClickPrivacy);
        panel._privacyButton = &consent;
        // SwitchRow returns only the switch, so the second line is looked up by name among the
        // texts of its row. It exists because a detail text was passed in; renaming "Detail" there
        // would leave the reference empty and the line would no longer follow the answer.
        for (engine::ui::Text* text :
             consent.transform().parent()->gameObject().GetComponentsInChildren<engine::ui::Text>(true)) {
            if (text->gameObject().name() == "Detail") panel._privacyDetailTxt = text;
        }
    }
    // From here y is the lower edge of what has been placed, no longer a centre.
    y -= kRowHeight * 0.5f;

    if (rating) {
        y -= kGap + s.buttonHeight * 0.5f;
        // The slot was made under the panel before the card's height was known; it moves onto the
        // card first and is then positioned relative to it.
        slot.transform().SetParent(&card.transform(), false);
        slot.GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0.f, y});
        y -= s.buttonHeight * 0.5f;
    }
    engine::ui::Button& close = kit.Button("CloseButton", card, "Done", true);
    // Leaves 60 above the button, and by the height sum also 60 below it.
    close.GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(
        {0.f, y - 60.f - s.buttonHeight * 0.5f});
    Bind(close, panel, &SettingsPanel::OnClickClose);
    panel._closeButton = &close;
    return panel;
}

}  // namespace in_level_ui
