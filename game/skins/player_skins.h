#pragma once
// The catalogue of ball skins (a settings asset) and its records.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/settings_asset.h"
#include "engine/core/prefab.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {
class AssetReader;
}

struct LockDetails {
    int minLevel = 0;  ///< Level number from which the skin is available.
};

struct PlayerSkin {
    std::string id;                                   ///< Compared exactly (case-sensitive).
    std::shared_ptr<engine::Sprite> icon;             ///< Picture of the skin's tile (white, to be tinted).
    std::string model;                                ///< The model's name ("sphere", "cube", ...).
    engine::Prefab<engine::MeshRenderer> meshPrefab;  ///< The ball's visible model.
    bool preLocked = false;
    ::LockDetails lockDetails;
};

class PlayerSkins : public engine::SettingsAsset {
  public:
    /// Builds the catalogue from {"type": "PlayerSkins", "skins": [{"id", "model", "scale", "preLocked",
    /// "minLevel"}]}.
    static std::unique_ptr<PlayerSkins> FromAsset(const engine::AssetReader& reader);

    const std::vector<PlayerSkin>& skins() const { return _playerSkins; }
    auto begin() const { return _playerSkins.begin(); }
    auto end() const { return _playerSkins.end(); }
    void Add(PlayerSkin skin) { _playerSkins.push_back(std::move(skin)); }

  private:
    std::vector<PlayerSkin> _playerSkins;
};
