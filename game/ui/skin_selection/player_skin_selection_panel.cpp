/*
 * Fills the panel with skin tiles and keeps one of them marked as the player's choice. Awake makes
 * the tiles, listens to their clicks and marks the stored skin; later taps arrive in
 * SkinTileUIOnClicked, which either explains the lock or passes the tile on. Both paths select
 * through SetSelectedTile, so the marker and the stored skin change together.
 */
#include "game/ui/skin_selection/player_skin_selection_panel.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/sound_effects.h"
#include "game/shell/shared_ui_manager.h"
#include "game/skins/resource_manager.h"

std::string PlayerSkinSelectionPanel::LockedMessage(int minLevel) {
    return "You have Reach Level " + std::to_string(minLevel);
}

void PlayerSkinSelectionPanel::Awake() {
    // Without a content area the tiles go directly under the panel.
    engine::Transform* content = _content ? &_content->transform() : &transform();
    for (const PlayerSkin& skin : ResourceManager::PlayerSkins()) {
        SkinTileUI& tile = _skinTileUIPrefab.Instantiate(content);
        tile.gameObject().SetName(_skinTileUIPrefab.name() + " " + skin.id);
        tile.SetMViewModel({skin, ResourceManager::IsSkinLocked(skin.id)});
        tileClicks_ += tile.Clicked.Subscribe([this](SkinTileUI& t) { SkinTileUIOnClicked(t); });
        _tiles.emplace_back(&tile);
    }
    const std::string selected = ResourceManager::GetSelectedSkin();
    for (const auto& tile : _tiles) {
        if (tile->MViewModel().Skin.id == selected) {
            SetSelectedTile(tile.get());
            return;
        }
    }
    // A stored id that names no skin (an older catalogue, a damaged store) would leave nothing
    // selected and the ball without a model: the first skin takes its place.
    if (_tiles.empty()) return;
    engine::Log::Warning(
        "The stored skin '" + selected + "' is not in the catalogue; the first skin is selected.",
        &gameObject());
    // Selecting the tile also overwrites the unknown stored id.
    SetSelectedTile(_tiles.front().get());
}

void PlayerSkinSelectionPanel::SetSelectedTile(SkinTileUI* tile) {
    // The old marker is cleared before the new one is set, so choosing the same tile again leaves
    // it marked.
    if (SkinTileUI* previous = _selectedTile.get()) previous->SetSelected(false);
    _selectedTile = engine::Ref<SkinTileUI>(tile);
    // A null tile only clears the marker; the stored skin stays as it was.
    if (!tile) return;
    tile->SetSelected(true);
    ResourceManager::SetSelectedSkin(tile->MViewModel().Skin.id);
}

void PlayerSkinSelectionPanel::SkinTileUIOnClicked(SkinTileUI& tile) {
    if (tile.MViewModel().Locked) {
        PlaySoundEffect(_lockedClip, tile.transform().position(), 0.5f);
        SharedUIManager::PopUpPanel().ShowAsInfo(kLockedTitle,
                                                 LockedMessage(tile.MViewModel().Skin.lockDetails.minLevel));
        // Leaves before the selection, so a tap on a locked tile changes neither marker nor stored
        // skin.
        return;
    }
    SetSelectedTile(&tile);
}

void PlayerSkinSelectionPanel::OnClickBack() {
    Hide(true);
}
