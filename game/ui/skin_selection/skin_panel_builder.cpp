// The skin selection panel: a card with a grid of ball tiles (dark faces so that every ball shows,
// each in the colour the ball will have, a ring and a check on the selected one, a padlock and the unlock
// level on locked ones) and a done button.
#include "game/ui/skin_selection/skin_panel_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/ui_icons.h"
#include "game/kit/ui_kit.h"
#include "game/ui/skin_selection/ball_color_tint.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/skin_selection/skin_tile_ui.h"
#include "game/ui/widgets/in_level_ui.h"

namespace in_level_ui {

namespace {

// The column count, tile size and gap set both the content area and the grid's cells, so a change
// here keeps the two in agreement.
constexpr float kTile = 264.f;
constexpr float kGap = 30.f;
constexpr int kColumns = 3;
const engine::Color kTileFace{0.137f, 0.165f, 0.239f, 1.f};  // #232A3D
const engine::Color kLockShade{0.f, 0.f, 0.f, 0.58f};

engine::Prefab<SkinTileUI> SkinTilePrefab(const UiKit& kit) {
    // The sprites are fetched once and shared by all the tiles made from this prefab.
    const std::shared_ptr<engine::Sprite> ring = UiIcons::Current().Ring();
    const std::shared_ptr<engine::Sprite> padlock = UiIcons::Current().Padlock();
    // The function runs later, when the panel's Awake instantiates tiles, so it holds the kit by
    // value and the sprites by shared pointer, not references to this call's arguments.
    return engine::Prefab<SkinTileUI>("SkinTile", [kit, ring, padlock](engine::GameObject& root) {
        const UiStyle& s = kit.style();
        root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({kTile, kTile});
        kit.Rounded(root, kTileFace, 44.f);
        auto& button = root.AddComponent<engine::ui::Button>();
        auto& tile = root.AddComponent<SkinTileUI>();
        Bind(button, tile, &SkinTileUI::OnClicked);

        engine::GameObject& icon =
            kit.Rect("Icon", root, {0.5f, 0.5f}, {0.f, 0.f}, {176.f, 176.f}).gameObject();
        auto& picture = icon.AddComponent<engine::ui::Image>();
        // The picture takes no raycasts, so that a tap on it is left to the button on the tile's
        // root.
        picture.raycastTarget = false;
        // Sits on the same object as the image, since it looks for one there and does nothing
        // without it.
        icon.AddComponent<BallColorTint>();
        tile._img = &picture;

        engine::GameObject& selected = kit.Fill("Selected", root).gameObject();
        auto& outline = selected.AddComponent<engine::ui::Image>();
        outline.SetSprite(ring);
        // The same 44 as the corners of the tile's face, so the outline follows its edge.
        outline.SetSliced(UiIcons::kRingBorder, 44.f);
        outline.SetColor(s.primaryColor);
        outline.raycastTarget = false;
        // A child of the selected effect, so ring and check appear and vanish together. The radius
        // of 32 is half its size, which makes a circle, 10 units in from the tile's top and right
        // edges.
        engine::GameObject& check =
            kit.Rect("Check", selected, {1.f, 1.f}, {-42.f, -42.f}, {64.f, 64.f}).gameObject();
        kit.Rounded(check, s.primaryColor, 32.f).raycastTarget = false;
        kit.Label(kit.Fill("Mark", check).gameObject(), "\u2713", 42, s.primaryLabelColor, true);
        // Both effects start hidden; the tile is given references to them to switch them later.
        selected.SetActive(false);
        tile._selectedEffectGO = &selected;

        engine::GameObject& locked = kit.Fill("Locked", root).gameObject();
        kit.Rounded(locked, kLockShade, 44.f).raycastTarget = false;
        // Raised 26 above the middle to leave room for the level text: the padlock's lower edge is
        // 20 below the tile's centre, the text's upper edge 55 below it.
        engine::GameObject& lock =
            kit.Rect("Padlock", locked, {0.5f, 0.5f}, {0.f, 26.f}, {92.f, 92.f}).gameObject();
        auto& lockImage = lock.AddComponent<engine::ui::Image>();
        lockImage.SetSprite(padlock);
        lockImage.raycastTarget = false;
        engine::GameObject& level =
            kit.Rect("Level", locked, {0.5f, 0.f}, {0.f, 52.f}, {240.f, 50.f}).gameObject();
        // Empty in the prefab because the unlock level differs from skin to skin.
        tile.SetUnlockLevelText(kit.Label(level, "", 36, engine::Color::White(), true));
        locked.SetActive(false);
        tile._lockedEffectGO = &locked;
    });
}

}  // namespace

PlayerSkinSelectionPanel& BuildSkinPanel(const UiKit& kit, engine::GameObject& canvas) {
    const UiStyle& s = kit.style();
    PlayerSkinSelectionPanel& panel =
        kit.Panel<PlayerSkinSelectionPanel>("PlayerSkinSelectionPanel", canvas, "PopUp");
    engine::GameObject& card = kit.ModalCard(panel.gameObject(), 1040.f);
    // Offsets are from the middle of the card, which reaches 520 up and down. The title spans 390
    // to 490 and the subtitle 328 to 388, just above the grid's top at 309.
    CardLabel(kit, card, "Title", 440.f, 100.f, "BALLS", s.titleSize, true, true);
    CardLabel(kit, card, "Subtitle", 358.f, 60.f, "Pick the ball you play with", s.bodySize - 4, false,
              false);

    // Three tiles and the two gaps between them: 3 x 264 + 2 x 30 = 852.
    const float width = kColumns * kTile + (kColumns - 1) * kGap;
    // Room for two rows, 558 high, so six tiles; a seventh skin would need a third row, and with
    // it a taller area and card.
    engine::ui::RectTransform& content =
        kit.Rect("Content", card, {0.5f, 0.5f}, {0.f, 30.f}, {width, 2 * kTile + kGap});
    auto& grid = content.gameObject().AddComponent<engine::ui::GridLayout>();
    grid.SetColumns(kColumns);
    grid.SetCellSize({kTile, kTile});
    grid.SetSpacing({kGap, kGap});
    // The content and the prefab must both be set before the panel's Awake runs, as it builds the
    // tiles from them.
    panel._content = &content;
    panel._skinTileUIPrefab = SkinTilePrefab(kit);

    engine::ui::Button& back = kit.Button("BackButton", card, "Done", true);
    // Between the grid's lower edge at -249 and the card's at -520.
    back.GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0.f, -390.f});
    Bind(back, panel, &PlayerSkinSelectionPanel::OnClickBack);
    panel._backButton = &back;
    return panel;
}

}  // namespace in_level_ui
