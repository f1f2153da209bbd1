#include "game/skins/resource_manager.h"

#include "engine/core/errors.h"
#include "game/progress/game_manager.h"
#include "game/progress/pref_manager.h"

namespace {
constexpr const char* kSelectedSkinKey = "SelectedSkin";
}

ResourceManager& ResourceManager::Registered() {
    ResourceManager* instance = Instance();
    if (!instance || !instance->_playerSkins) {
        throw engine::InvalidOperationError("No ResourceManager with a skins catalogue is registered.");
    }
    return *instance;
}

const ::PlayerSkins& ResourceManager::PlayerSkins() {
    return *Registered()._playerSkins;
}

std::string ResourceManager::GetSelectedSkin() {
    const auto& skins = PlayerSkins().skins();
    const std::string fallback = skins.empty() ? std::string() : skins.front().id;
    return PrefManager::GetString(kSelectedSkinKey, fallback);
}

void ResourceManager::SetSelectedSkin(const std::string& id) {
    PrefManager::SetString(kSelectedSkinKey, id);
    PlayerSkinSelectionChanged.Raise(GetSkinById(id));
}

PlayerSkin ResourceManager::GetSkinById(const std::string& id) {
    for (const PlayerSkin& skin : PlayerSkins()) {
        if (skin.id == id) return skin;
    }
    return {};
}

bool ResourceManager::IsSkinLocked(const std::string& skinId) {
    const PlayerSkin skin = GetSkinById(skinId);
    return skin.preLocked && skin.lockDetails.minLevel > GameManager::CurrentLevel();
}
