#pragma once
// The skins singleton: the catalogue, the persisted selection ("SelectedSkin") and the lock rule.
#include <string>

#include "engine/core/event.h"
#include "game/shell/singleton.h"
#include "game/skins/player_skins.h"

class ResourceManager : public Singleton<ResourceManager> {
  public:
    explicit ResourceManager(const ::PlayerSkins* skins = nullptr) : _playerSkins(skins) {}

    /// The registered instance's catalogue (throws when no ResourceManager is registered).
    static const ::PlayerSkins& PlayerSkins();
    /// The stored selection, else the first skin's id (not written back); empty for an empty catalogue.
    static std::string GetSelectedSkin();
    /// Stores `id` and raises PlayerSkinSelectionChanged with GetSkinById(id).
    static void SetSelectedSkin(const std::string& id);
    /// First skin with this id, or the empty skin.
    static PlayerSkin GetSkinById(const std::string& id);
    /// The selected skin when the catalogue has it, else (with a warning) the catalogue's first
    /// skin: a stored id that names no skin must not leave the ball without a model. The empty
    /// skin for an empty catalogue. Nothing is stored.
    static PlayerSkin SelectedSkinInCatalogue();
    /// Locked exactly when preLocked and minLevel > GameManager::CurrentLevel().
    static bool IsSkinLocked(const std::string& skinId);

    static inline engine::Event<ResourceManager, const PlayerSkin&> PlayerSkinSelectionChanged;

  private:
    static ResourceManager& Registered();
    const ::PlayerSkins* _playerSkins;
};
