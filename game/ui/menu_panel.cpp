/*
 * Opens panels through the UIManager, keeps the skin button's icon in step with the selection, and
 * switches the menu off once the ball is turning.
 */
#include "game/ui/menu_panel.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"
#include "game/skins/resource_manager.h"
#include "game/ui/settings/settings_panel.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/ui_manager.h"

void MenuPanel::OnClickSkins() {
    UIManager::Instance()->SkinSelectionPanel().Show(true);
}

void MenuPanel::OnClickSettings() {
    UIManager::Instance()->Settings().Show(true);
}

void MenuPanel::OnEnable() {
    // The subscription lasts only while the menu is enabled, so a selection made in between is
    // caught up here.
    ShowSelectedSkinIcon();
    skinChanged_ = ResourceManager::PlayerSkinSelectionChanged.Subscribe(
        [this](const PlayerSkin&) { ShowSelectedSkinIcon(); });
}

void MenuPanel::OnDisable() {
    skinChanged_.Reset();
}

void MenuPanel::ShowSelectedSkinIcon() {
    engine::ui::Image* icon = _skinIcon.get();
    if (!icon || !ResourceManager::Instance()) return;
    // A skin without an icon leaves the previous picture in place.
    if (const auto sprite = ResourceManager::SelectedSkinInCatalogue().icon) icon->SetSprite(sprite);
}

void MenuPanel::Update() {
    LevelManager* level = LevelManager::Instance();
    const Player* ball = level ? level->Player() : nullptr;
    if (ball && ball->Turning()) gameObject().SetActive(false);
}
