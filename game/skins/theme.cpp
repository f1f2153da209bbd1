/*
 * Reads themes from an asset and looks up their extra colours by key. Each theme has fixed colours
 * for named parts plus an open list of key and colour pairs. The list keeps asset order and is
 * searched from the front, so when a key appears twice the first entry wins.
 */
#include "game/skins/theme.h"

#include "engine/assets/asset_reader.h"

namespace Models {

bool ThemeColors::HasKey(const std::string& key) const {
    for (const auto& entry : _colors) {
        if (entry.key == key) return true;
    }
    return false;
}

engine::Color ThemeColors::GetColorForKey(const std::string& key) const {
    for (const auto& entry : _colors) {
        if (entry.key == key) return entry.color;
    }
    // Transparent black stands for a missing key, but an entry may hold that same colour; HasKey
    // tells the two apart.
    return engine::Color(0.f, 0.f, 0.f, 0.f);
}

}  // namespace Models

std::unique_ptr<ThemeGroup> ThemeGroup::FromAsset(const engine::AssetReader& reader) {
    auto group = std::make_unique<ThemeGroup>();
    for (const engine::AssetReader& t : reader.Array("themes")) {
        Theme theme;
        // The name may be absent and is then empty, which also shortens the background sprite's
        // name.
        theme.name = t.Get<std::string>("name", "");
        const engine::AssetReader bg = t.Child("background");
        theme.background = engine::Sprite::VerticalGradient("Background " + theme.name, bg.GetColor("top"),
                                                            bg.GetColor("bottom"));
        theme.ballColor = t.GetColor("ballColor");
        theme.platformColor = t.GetColor("platformColor");
        theme.enemyColor = t.GetColor("enemyColor");
        theme.rodColor = t.GetColor("rodColor");
        for (const engine::AssetReader& c : t.Array("colors")) {
            theme.colors._colors.push_back({c.Get<std::string>("key"), c.GetColor("color")});
        }
        group->Add(std::move(theme));
    }
    return group;
}
