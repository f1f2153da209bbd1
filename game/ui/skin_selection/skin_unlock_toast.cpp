/*
 * Listens for the end of a level while enabled and, after a win, raises one toast for each skin
 * that the next level opens.
 */
#include "game/ui/skin_selection/skin_unlock_toast.h"

#include <cctype>

#include "game/gameplay/level_manager.h"
#include "game/shell/toast_message.h"
#include "game/skins/resource_manager.h"

void SkinUnlockToast::OnEnable() {
    levelOver_ = LevelManager::LevelOver.Subscribe([this](bool won) { LevelManagerOnLevelOver(won); });
}

void SkinUnlockToast::OnDisable() {
    levelOver_.Reset();
}

std::string SkinUnlockToast::MessageFor(const std::string& skinId) {
    std::string name = skinId;
    // The cast matters: toupper is undefined for a negative char, which a non-ASCII first byte can
    // be.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return "New ball unlocked: " + name;
}

void SkinUnlockToast::LevelManagerOnLevelOver(bool won) {
    const LevelManager* level = LevelManager::Instance();
    if (!won || !level || !ResourceManager::Instance()) return;
    // A win stores the next level, from which the skins that wait for it are open.
    const int next = level->Level() + 1;
    for (const PlayerSkin& skin : ResourceManager::PlayerSkins()) {
        // Equality announces a skin once on the way up: with Level() at 4, next is 5, so minLevel
        // 5 matches and minLevel 3 does not.
        if (skin.preLocked && skin.lockDetails.minLevel == next)
            ToastMessage::ShowToastOnUiThread(MessageFor(skin.id));
    }
}
