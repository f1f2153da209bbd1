// The HUD along the top of the level: the progress bar between the current and the next level,
// the score on its plate with the best score under it, the "+N" tiles rising from below the score,
// and the pause button.
#include "game/ui/hud/hud_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/orientation_placement.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/gameplay/skin_theme_color_ui.h"
#include "game/kit/ui_kit.h"
#include "game/ui/hud/game_play_panel.h"
#include "game/ui/hud/got_score_tile_ui.h"
#include "game/ui/hud/mute_indicator.h"
#include "game/ui/widgets/in_level_ui.h"

namespace in_level_ui {

namespace {

constexpr float kTop = -150.f;     // the progress row's centre, below the top edge
constexpr float kScoreY = -300.f;  // the score plate's centre
constexpr float kDisc = 112.f;     // the level discs' diameter
constexpr float kTrackWidth = 600.f;
constexpr float kTrackHeight = 40.f;
constexpr float kRowWidth = kTrackWidth + 2.f * kDisc + 24.f;
constexpr float kScoreWidth = 440.f;
// In landscape the row and the score move to the top corners, off the tower in the middle: the
// row from the left edge, the score left of the pause button.
constexpr float kSideMargin = 60.f;
constexpr float kLandscapeScoreX = -(kScoreWidth * 0.5f + 220.f);

// Stands at `portrait` (anchored at the top's middle) in portrait and at `landscape` (anchored at
// the top-left or top-right corner, by the sign of its x) in landscape.
void PlaceByAspect(engine::GameObject& go, engine::Vec2 portrait, engine::Vec2 landscape) {
    auto& place = go.AddComponent<engine::ui::OrientationPlacement>();
    place.portrait = {{0.5f, 1.f}, portrait};
    place.landscape = {{landscape.x < 0.f ? 1.f : 0.f, 1.f}, landscape};
}

engine::ui::Text& LevelDisc(const UiKit& kit, engine::GameObject& row, const char* name, float x,
                            bool current) {
    engine::GameObject& disc =
        kit.Rect(name, row, {x > 0.f ? 0.f : 1.f, 0.5f}, {x, 0.f}, {kDisc, kDisc}).gameObject();
    ThemedPlate(kit, disc, current ? "accent" : "panel", kDisc * 0.5f);
    return ThemedLabel(kit, kit.Fill("Label", disc).gameObject(), "", 52, current ? "onAccent" : "default");
}

// A "+N" tile: a small plate with the points, rising and fading as its animation plays.
engine::Prefab<GotScoreTileUI> ScoreTilePrefab(const UiKit& kit) {
    return engine::Prefab<GotScoreTileUI>("GotScoreTile", [kit](engine::GameObject& root) {
        auto& rect = root.AddComponent<engine::ui::RectTransform>();
        rect.SetSizeDelta({190.f, 92.f});
        root.AddComponent<engine::ui::CanvasGroup>();
        ThemedPlate(kit, root, "accent", 46.f);
        auto& tile = root.AddComponent<GotScoreTileUI>();
        tile._text = &ThemedLabel(kit, kit.Fill("Label", root).gameObject(), "", 56, "onAccent");
        PlayWhenShown(root, "ScoreTile", "Show");
    });
}

}  // namespace

GamePlayPanel& BuildHud(const UiKit& kit, engine::GameObject& canvas) {
    engine::GameObject& root = kit.Fill("GamePlayPanel", canvas).gameObject();
    auto& hud = root.AddComponent<GamePlayPanel>();

    engine::GameObject& row =
        kit.Rect("Progress", root, {0.5f, 1.f}, {0.f, kTop}, {kRowWidth, kDisc}).gameObject();
    PlaceByAspect(row, {0.f, kTop}, {kSideMargin + kRowWidth * 0.5f, kTop});
    engine::GameObject& track =
        kit.Rect("Track", row, {0.5f, 0.5f}, {0.f, 0.f}, {kTrackWidth, kTrackHeight}).gameObject();
    ThemedPlate(kit, track, "panel", kTrackHeight * 0.5f);
    engine::ui::RectTransform& area = kit.Fill("FillArea", track);
    area.SetSizeDelta({-12.f, -12.f});
    engine::ui::RectTransform& fill = kit.Fill("Fill", area.gameObject());
    ThemedPlate(kit, fill.gameObject(), "accent", (kTrackHeight - 12.f) * 0.5f);
    auto& slider = track.AddComponent<engine::ui::Slider>();
    slider.SetFillRect(&fill);
    hud._progressSlider = &slider;
    hud._startLvlTxt = &LevelDisc(kit, row, "StartLevel", kDisc * 0.5f, true);
    hud._endLvlTxt = &LevelDisc(kit, row, "EndLevel", -kDisc * 0.5f, false);

    engine::GameObject& score =
        kit.Rect("Score", root, {0.5f, 1.f}, {0.f, kScoreY}, {kScoreWidth, 150.f}).gameObject();
    PlaceByAspect(score, {0.f, kScoreY}, {kLandscapeScoreX, kTop});
    ThemedPlate(kit, score, "panel", 56.f);
    hud._scoreTxt = &ThemedLabel(kit, kit.Fill("Label", score).gameObject(), "0", 104, "default");

    engine::GameObject& best =
        kit.Rect("Best", root, {0.5f, 1.f}, {0.f, kScoreY - 122.f}, {400.f, 72.f}).gameObject();
    PlaceByAspect(best, {0.f, kScoreY - 122.f}, {kLandscapeScoreX, kTop - 122.f});
    ThemedPlate(kit, best, "panel", 36.f);
    hud._bestTxt = &ThemedLabel(kit, kit.Fill("Label", best).gameObject(), "BEST - 0", 40, "default");
    hud._bestLabel = &best;

    // Tiles appear under the score and rise towards it.
    engine::ui::RectTransform& point =
        kit.Rect("GotScorePoint", root, {0.5f, 1.f}, {0.f, kScoreY - 230.f}, {190.f, 92.f});
    PlaceByAspect(point.gameObject(), {0.f, kScoreY - 230.f}, {kLandscapeScoreX, kTop - 230.f});
    hud._gotScorePoint = &point;
    hud._gotScoreTilePrefab = ScoreTilePrefab(kit);
    return hud;
}

void BuildMuteIndicator(const UiKit& kit, engine::GameObject& canvas) {
    // Under the pause button, at the same distance from the right edge.
    engine::GameObject& holder = kit.Fill("MuteIndicator", canvas).gameObject();
    auto& indicator = holder.AddComponent<MuteIndicator>();
    engine::GameObject& mark =
        kit.Rect("Muted", holder, {1.f, 1.f}, {-110.f, kScoreY - 140.f}, {96.f, 96.f}).gameObject();
    ThemedPlate(kit, mark, "panel", 48.f);
    engine::GameObject& icon = kit.Rect("Icon", mark, {0.5f, 0.5f}, {0.f, 0.f}, {64.f, 64.f}).gameObject();
    auto& picture = icon.AddComponent<engine::ui::Image>();
    picture.SetSprite(MuteIndicator::DrawMutedSpeaker());
    picture.raycastTarget = false;
    icon.AddComponent<SkinThemeColorUI>("default");
    indicator._mark = &mark;
}

engine::ui::Button& BuildPauseButton(const UiKit& kit, engine::GameObject& canvas) {
    engine::ui::Button& pause = ThemedButton(kit, "PauseButton", canvas, "\u275A\u275A", 48);
    auto& rect = *pause.GetComponent<engine::ui::RectTransform>();
    rect.SetAnchors({1.f, 1.f}, {1.f, 1.f});
    rect.SetAnchoredPosition({-110.f, kScoreY});
    rect.SetSizeDelta({136.f, 136.f});
    if (auto* face = pause.GetComponent<engine::ui::Image>())
        face->SetSliced(UiContent::kRoundedBorder, 68.f);
    return pause;
}

}  // namespace in_level_ui
