// The panel of a lost level, as a card on the panels canvas: how far the player got, the score, a
// new record, continue after a video (with the note that asks for it to be watched to the end),
// restart; the bands it does not show close up.
#include "game/ui/level_failed/level_failed_panel_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/kit/ui_kit.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/widgets/in_level_ui.h"

namespace in_level_ui {

namespace {

// Colours on the white card beyond the shared style; each label keeps 4.5:1 on what is under it.
const engine::Color kRecordBadge{1.f, 0.718f, 0.012f, 1.f};    // #FFB703: dark text 9.4:1
const engine::Color kRecordText{0.106f, 0.122f, 0.165f, 1.f};  // #1B1F2A

// A round level disc on the card: primary (the level played) or secondary (the next one).
engine::ui::Text& CardDisc(const UiKit& kit, engine::GameObject& row, const char* name, float x,
                           bool current) {
    const UiStyle& s = kit.style();
    engine::GameObject& disc = kit.Rect(name, row, {0.5f, 0.5f}, {x, 0.f}, {104.f, 104.f}).gameObject();
    kit.Rounded(disc, current ? s.primaryColor : s.secondaryColor, 52.f).raycastTarget = false;
    return kit.Label(kit.Fill("Label", disc).gameObject(), "", 48,
                     current ? s.primaryLabelColor : s.secondaryLabelColor, true);
}

// A wide card button with a bold first line and an optional smaller second line.
engine::ui::Button& CardButton(const UiKit& kit, engine::GameObject& parent, const std::string& name, float y,
                               const std::string& label, const std::string& detail, bool primary) {
    const UiStyle& s = kit.style();
    engine::ui::Button& button = kit.Button(name, parent, label, primary);
    auto& rect = *button.GetComponent<engine::ui::RectTransform>();
    rect.SetAnchoredPosition({0.f, y});
    rect.SetSizeDelta({660.f, detail.empty() ? s.buttonHeight : s.buttonHeight + 30.f});
    if (detail.empty()) return button;
    engine::ui::Text* main = button.GetComponentInChildren<engine::ui::Text>(true);
    auto& mainRect = *main->GetComponent<engine::ui::RectTransform>();
    mainRect.SetAnchors({0.f, 0.45f}, {1.f, 1.f});
    mainRect.SetSizeDelta({-24.f, 0.f});
    engine::GameObject& second =
        kit.Rect("Detail", button.gameObject(), {0.5f, 0.f}, {0.f, 42.f}, {620.f, 44.f}).gameObject();
    kit.Label(second, detail, 32, primary ? s.primaryLabelColor : s.secondaryLabelColor, false);
    return button;
}

}  // namespace

LevelFailedPanel& BuildFailedPanel(const UiKit& kit, engine::GameObject& canvas) {
    const UiStyle& s = kit.style();
    // A short hold before the card moves in: the ball's splash and the shake read first.
    LevelFailedPanel& panel = kit.Panel<LevelFailedPanel>("LevelFailedPanel", canvas, "LossPopUp");
    // The card's bands from the top down, each with the gap under it; Show places the bands it
    // shows and sizes the card to them.
    constexpr float kProgressHeight = 100.f, kRowHeight = 104.f, kCaptionHeight = 56.f, kScoreHeight = 140.f,
                    kRecordHeight = 96.f, kContinueHeight = 180.f, kNoteHeight = 56.f;
    engine::GameObject& card = kit.ModalCard(panel.gameObject(), 1220.f);
    auto band = [&panel](engine::GameObject& go, float height, float gapBelow) {
        panel._bands.push_back(
            {engine::Ref<engine::ui::RectTransform>(go.GetComponent<engine::ui::RectTransform>()), height,
             gapBelow});
    };
    panel._progressTxt = &CardLabel(kit, card, "Progress", 0.f, kProgressHeight, "", 66, true, true);
    band(panel._progressTxt->gameObject(), kProgressHeight, 24.f);

    engine::GameObject& row =
        kit.Rect("ProgressRow", card, {0.5f, 0.5f}, {0.f, 0.f}, {780.f, kRowHeight}).gameObject();
    panel._startLvlTxt = &CardDisc(kit, row, "StartLevel", -338.f, true);
    panel._endLvlTxt = &CardDisc(kit, row, "EndLevel", 338.f, false);
    engine::GameObject& track = kit.Rect("Track", row, {0.5f, 0.5f}, {0.f, 0.f}, {520.f, 34.f}).gameObject();
    kit.Rounded(track, s.secondaryColor, 17.f).raycastTarget = false;
    engine::ui::RectTransform& area = kit.Fill("FillArea", track);
    area.SetSizeDelta({-10.f, -10.f});
    engine::ui::RectTransform& fill = kit.Fill("Fill", area.gameObject());
    kit.Rounded(fill.gameObject(), s.primaryColor, 12.f).raycastTarget = false;
    auto& slider = track.AddComponent<engine::ui::Slider>();
    slider.SetFillRect(&fill);
    panel._progressSlider = &slider;
    band(row, kRowHeight, 40.f);

    band(CardLabel(kit, card, "ScoreCaption", 0.f, kCaptionHeight, "SCORE", 40, true, false).gameObject(),
         kCaptionHeight, 0.f);
    panel._scoreTxt = &CardLabel(kit, card, "Score", 0.f, kScoreHeight, "", 120, true, true);
    band(panel._scoreTxt->gameObject(), kScoreHeight, 30.f);

    engine::GameObject& record =
        kit.Rect("NewRecord", card, {0.5f, 0.5f}, {0.f, 0.f}, {660.f, kRecordHeight}).gameObject();
    kit.Rounded(record, kRecordBadge, 48.f).raycastTarget = false;
    engine::GameObject& recordCaption =
        kit.Rect("Caption", record, {0.f, 0.5f}, {230.f, 0.f}, {420.f, 80.f}).gameObject();
    kit.Label(recordCaption, "\u2605 NEW RECORD", 40, kRecordText, true);
    engine::GameObject& recordValue =
        kit.Rect("Value", record, {1.f, 0.5f}, {-125.f, 0.f}, {210.f, 80.f}).gameObject();
    panel._newRecordTxt = &kit.Label(recordValue, "", 48, kRecordText, true);
    PlayWhenShown(record, "Pulse", "Pulse");
    panel._newRecordGroup = &record;
    band(record, kRecordHeight, 50.f);

    // The continue button at the top of its band, the watch note under it when it is up.
    engine::GameObject& next =
        kit.Rect("ContinueGroup", card, {0.5f, 0.5f}, {0.f, 0.f}, {660.f, kContinueHeight}).gameObject();
    engine::ui::Button& onward = CardButton(kit, next, "ContinueButton", 0.f, "\u25B6  Continue",
                                            "Watch a video to keep your run", true);
    auto& onwardRect = *onward.GetComponent<engine::ui::RectTransform>();
    onwardRect.SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    onwardRect.SetAnchoredPosition({0.f, -kContinueHeight * 0.5f});
    engine::GameObject& note = kit.Rect("WatchNote", next, {0.5f, 1.f},
                                        {0.f, -kContinueHeight - kNoteHeight * 0.5f}, {660.f, kNoteHeight})
                                   .gameObject();
    kit.Label(note, LevelFailedPanel::kWatchToTheEnd, 36, s.bodyColor, true);
    note.SetActive(false);
    Bind(onward, panel, &LevelFailedPanel::OnClickContinue);
    panel._continueButton = &onward;
    panel._continueGroup = &next;
    panel._watchNote = &note;
    panel._continueHeight = kContinueHeight;
    panel._continueWithNoteHeight = kContinueHeight + kNoteHeight;
    band(next, kContinueHeight, 40.f);

    engine::ui::Button& restart = CardButton(kit, card, "RestartButton", 0.f, "\u21BB  Restart", "", false);
    Bind(restart, panel, &LevelFailedPanel::OnClickRestart);
    panel._restartButton = &restart;
    band(restart.gameObject(), s.buttonHeight, 0.f);

    panel._card = card.GetComponent<engine::ui::RectTransform>();
    panel._padTop = 50.f;
    panel._padBottom = 70.f;
    panel._buttonColors = {s.primaryColor, s.primaryLabelColor, s.secondaryColor, s.secondaryLabelColor};
    panel.LayOutCard();
    return panel;
}

}  // namespace in_level_ui
