// The balls as the skin panel and the menu show them: each icon is the model itself, drawn white
// and tinted with the colour the ball will have (the level theme's ball colour, also after the
// theme changes), and the ball's dark rim shows only behind the round models.
#include <gmock/gmock.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "game/skins/resource_manager.h"
#include "game/skins/skin_models.h"
#include "game/skins/theme_preference.h"
#include "game/ui/settings/settings_panel.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/skin_selection/skin_tile_ui.h"
#include "game/ui/ui_manager.h"
#include "tests/game/game_fixture.h"

namespace {

using SkinIconsTest = GameTest;

/// Share of an icon's pixels that are drawn (alpha above a half).
float Coverage(const engine::Sprite& icon) {
    const auto& px = icon.pixels();
    int drawn = 0;
    for (std::size_t i = 3; i < px.size(); i += 4)
        drawn += px[i] > 127;
    return static_cast<float>(drawn) / static_cast<float>(px.size() / 4);
}

TEST_F(SkinIconsTest, EveryIconIsItsModelInWhiteShadesWithNothingBehindIt) {
    std::map<std::string, float> covered;
    for (const char* model : {"sphere", "cube", "pill", "gem", "diamond", "donut"}) {
        const auto icon = SkinModelIcon(model);
        ASSERT_NE(icon, nullptr) << model;
        const auto& px = icon->pixels();
        const int w = icon->width(), h = icon->height();
        for (std::size_t i = 0; i < px.size(); i += 4) {
            if (px[i + 3] == 0) continue;
            EXPECT_EQ(px[i], px[i + 1]) << model << ": shades of white, for the tint";
            EXPECT_EQ(px[i], px[i + 2]) << model;
        }
        // The corners and the middle of each edge are empty ground: no disc or plate behind it.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1},
                                   std::pair{w - 1, h - 1}, std::pair{w / 2, 0}, std::pair{0, h / 2}})
            EXPECT_EQ(icon->GetPixel(x, y).a, 0.f) << model << " at " << x << "," << y;
        covered[model] = Coverage(*icon);
    }
    // Shapes, not one silhouette: the donut shows its hole, the pill is narrow, the diamond thin.
    EXPECT_EQ(SkinModelIcon("donut")->GetPixel(64, 64).a, 0.f) << "the donut's hole";
    EXPECT_LT(covered["pill"], covered["sphere"] * 0.8f);
    EXPECT_LT(covered["diamond"], covered["sphere"] * 0.8f);
    EXPECT_GT(covered["sphere"], 0.5f);
    EXPECT_GT(covered["cube"], 0.4f);
}

TEST_F(SkinIconsTest, TheTilesAndTheMenuShowEachBallInTheColourItWillHave) {
    LevelManager& level = StartLevel(2);
    ASSERT_TRUE(RunUntilFadeHidden());
    UIManager& ui = *UIManager::Instance();
    ui.SkinSelectionPanel().Show(false);
    RunFrames(1);
    const engine::Color ball = level.Theme().ballColor;
    ASSERT_FALSE(ui.SkinSelectionPanel().Tiles().empty());
    for (const auto& tile : ui.SkinSelectionPanel().Tiles()) {
        EXPECT_EQ(tile->_img->color(), ball) << tile->MViewModel().Skin.id;
        EXPECT_EQ(tile->_img->sprite(), tile->MViewModel().Skin.icon);
    }
    engine::GameObject* menuIcon = engine().world().Find("SkinsButton");
    ASSERT_NE(menuIcon, nullptr);
    const engine::ui::Image* picture = nullptr;
    for (const auto* image : menuIcon->GetComponentsInChildren<engine::ui::Image>()) {
        if (image->gameObject().name() == "Icon") picture = image;
    }
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->color(), ball);

    // Always high contrast switched on in the level: the icons take that theme's ball colour.
    ui.SkinSelectionPanel().Hide(false);
    ThemePreference::SetAlwaysHighContrast(false);
    ui.Settings().Show(false);
    ui.Settings().OnClickHighContrast();
    const engine::Color clear = level.Theme().ballColor;
    ASSERT_NE(clear, ball) << "the clear theme has another ball colour";
    EXPECT_EQ(picture->color(), clear);
    for (const auto& tile : ui.SkinSelectionPanel().Tiles())
        EXPECT_EQ(tile->_img->color(), clear);
    ThemePreference::SetAlwaysHighContrast(false);
}

TEST_F(SkinIconsTest, TheBallsDarkRimShowsOnlyBehindRoundModels) {
    struct Case {
        const char* skin;
        bool rim;
    };
    auto rimOf = [](const LevelManager& level) -> engine::GameObject* {
        for (auto* sprite : level.Player()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            if (sprite->gameObject().name() == "Outline") return &sprite->gameObject();
        }
        return nullptr;
    };
    for (const Case c :
         {Case{"classic", true}, Case{"cube", false}, Case{"pill", false}, Case{"classic", true}}) {
        engine::GameObject* rim = rimOf(StartLevel(2));
        ASSERT_NE(rim, nullptr);
        ResourceManager::SetSelectedSkin(c.skin);
        EXPECT_EQ(rim->activeSelf(), c.rim) << c.skin << ", picked in the level";
        rim = rimOf(StartLevel(3));
        ASSERT_NE(rim, nullptr);
        EXPECT_EQ(rim->activeSelf(), c.rim) << c.skin << ", at the next level's start";
    }
}

}  // namespace
