/*
 * Answers skin queries through static functions that reach the registered instance's catalogue,
 * while the selected id itself lives in PrefManager. Catalogue access goes through Registered(),
 * which throws when there is no instance or no catalogue, so one must be registered before these
 * calls. GetSelectedSkin may return an id the catalogue lacks; SelectedSkinInCatalogue checks it
 * and falls back.
 */
#include "game/skins/resource_manager.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "game/progress/game_manager.h"
#include "game/progress/pref_manager.h"

namespace {
// Stored selections are found by this text; under another key players would fall back to the first
// skin.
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
    // Stored before the event is raised, so a listener that calls GetSelectedSkin already reads
    // the new id.
    PrefManager::SetString(kSelectedSkinKey, id);
    PlayerSkinSelectionChanged.Raise(GetSkinById(id));
}

PlayerSkin ResourceManager::GetSkinById(const std::string& id) {
    for (const PlayerSkin& skin : PlayerSkins()) {
        if (skin.id == id) return skin;
    }
    return {};
}

PlayerSkin ResourceManager::SelectedSkinInCatalogue() {
    const std::string selected = GetSelectedSkin();
    const auto& skins = PlayerSkins().skins();
    for (const PlayerSkin& skin : skins) {
        if (skin.id == selected) return skin;
    }
    if (skins.empty()) return {};
    const PlayerSkin& first = skins.front();
    // The stored id comes from outside (a replay's header, an edited store): shown as the log may.
    engine::Log::Warning("The stored skin '" + engine::Log::Printable(selected) +
                         "' is not in the catalogue; the first skin '" + first.id + "' is used.");
    return first;
}

bool ResourceManager::IsSkinLocked(const std::string& skinId) {
    const PlayerSkin skin = GetSkinById(skinId);
    // The limit is exclusive: with minLevel 5 a pre-locked skin is locked at level 4 and open at
    // level 5.
    return skin.preLocked && skin.lockDetails.minLevel > GameManager::CurrentLevel();
}
