#pragma once
// Colour themes: one per level, drawn at random from a group asset.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/settings_asset.h"
#include "engine/core/color.h"
#include "engine/render/sprite.h"

namespace engine {
class AssetReader;
}

namespace Models {
struct ThemeColors {
    struct KeyAndColor {
        std::string key;
        engine::Color color;
    };
    std::vector<KeyAndColor> _colors;

    /// Whether an entry has exactly this key.
    bool HasKey(const std::string& key) const;
    /// Colour of the first entry with this key, (0, 0, 0, 0) when none.
    engine::Color GetColorForKey(const std::string& key) const;
};
}  // namespace Models

struct Theme {
    std::string name;  ///< For logs and the trace; not used by the rules.
    std::shared_ptr<engine::Sprite> background;
    engine::Color ballColor;
    engine::Color platformColor;
    engine::Color enemyColor;
    engine::Color rodColor;
    Models::ThemeColors colors;
};

class ThemeGroup : public engine::SettingsAsset {
  public:
    /// {"type": "ThemeGroup", "themes": [{"name", "background": {"top", "bottom"}, "ballColor",
    /// "platformColor", "enemyColor", "rodColor", "colors": [{"key", "color"}]}]}
    static std::unique_ptr<ThemeGroup> FromAsset(const engine::AssetReader& reader);

    const std::vector<Theme>& Themes() const { return _themes; }
    auto begin() const { return _themes.begin(); }
    auto end() const { return _themes.end(); }
    void Add(Theme theme) { _themes.push_back(std::move(theme)); }

  private:
    std::vector<Theme> _themes;
};
