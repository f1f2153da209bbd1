// The level's interface as the player sees it, in a real window: every screen (menu and hint, the
// HUD in play, the pass, failed, skin, settings and pause panels) drawn in every theme, and the
// contrast of every label against what is drawn behind it measured on the screenshots.
// RINGFALL_KEEP_SCREENSHOTS=<folder> keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/gameplay/skin_theme_color_ui.h"
#include "game/skins/theme.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/level_pass/level_pass_panel.h"
#include "game/ui/menu_panel.h"
#include "game/ui/pause/pause_panel.h"
#include "game/ui/settings/settings_panel.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/ui_manager.h"
#include "tests/game/game_fixture.h"
#include "tests/game/theme_names.h"
#include "tests/support/colour_contrast.h"
#include "tests/support/window_test.h"

namespace {

using engine::Color;

/// The contrast ratio (1 to 21) as these measures keep it.
float ContrastRatio(Color a, Color b) {
    return static_cast<float>(testing_support::ContrastRatio(a, b));
}

class InterfaceWindowTest : public testing_support::WindowTest<GameTest>,
                            public testing::WithParamInterface<std::string> {
  protected:
    using Image = testing_support::Screenshot;

    /// The contrast of one label as drawn: what lies behind its glyphs is the colour most of its
    /// rectangle shows, its ink the pixel that stands furthest from that.
    static float MeasuredContrast(const Image& img, const engine::ui::Text& text) {
        const auto* rect = text.GetComponent<engine::ui::RectTransform>();
        const engine::ui::Canvas* canvas = rect ? rect->canvas() : nullptr;
        if (!canvas) return 21.f;
        const engine::Rect r = rect->worldRect();
        const engine::Vec2 a = canvas->CanvasToWindow({r.x, r.y + r.height});
        const engine::Vec2 b = canvas->CanvasToWindow({r.x + r.width, r.y});
        const float scale = static_cast<float>(img.w) / static_cast<float>(engine::Screen::width());
        const int x0 = std::clamp(static_cast<int>(a.x * scale), 0, img.w - 1);
        const int y0 = std::clamp(static_cast<int>(a.y * scale), 0, img.h - 1);
        const int x1 = std::clamp(static_cast<int>(b.x * scale), 0, img.w - 1);
        const int y1 = std::clamp(static_cast<int>(b.y * scale), 0, img.h - 1);
        std::map<int, int> counts;
        auto key = [](Color c) {
            return static_cast<int>(c.r * 31.f) * 1024 + static_cast<int>(c.g * 31.f) * 32 +
                   static_cast<int>(c.b * 31.f);
        };
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x)
                ++counts[key(img.At(x, y))];
        }
        const int mode = std::max_element(counts.begin(), counts.end(), [](auto& p, auto& q) {
                             return p.second < q.second;
                         })->first;
        // The mean of the pixels of the most common colour is the ground.
        Color ground{0.f, 0.f, 0.f, 1.f};
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const Color c = img.At(x, y);
                if (key(c) != mode) continue;
                ground = {ground.r + c.r, ground.g + c.g, ground.b + c.b, 1.f};
                ++n;
            }
        }
        const float count = static_cast<float>(n);
        ground = {ground.r / count, ground.g / count, ground.b / count, 1.f};
        float best = 1.f;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x)
                best = std::max(best, ContrastRatio(img.At(x, y), ground));
        }
        return best;
    }

    /// Measures every label shown under `root`; returns the lowest ratio and notes it per screen.
    float MeasureLabels(const Image& img, const engine::GameObject& root, const std::string& screen,
                        const std::string& theme) {
        float lowest = 21.f;
        for (const engine::ui::Text* text : root.GetComponentsInChildren<engine::ui::Text>()) {
            if (text->text().empty()) continue;
            const float ratio = MeasuredContrast(img, *text);
            EXPECT_GE(ratio, 4.5f) << theme << " / " << screen << ": \"" << text->text() << "\"";
            lowest = std::min(lowest, ratio);
        }
        return lowest;
    }

    static void Recolour(LevelManager& level, const Theme& theme) {
        level.SetTheme(theme);
        for (SkinThemeColorUI* element :
             engine::Engine::Get().world().FindObjectsOfType<SkinThemeColorUI>(true))
            element->UpdateColor();
    }
    /// Runs frames until `panel` has finished showing.
    bool RunUntilShown(const ShowHidable& panel) {
        return RunUntil([&] { return panel.CurrentShowState() == ShowState::Show; }, 120);
    }
    bool RunUntilHidden(const ShowHidable& panel) {
        return RunUntil([&] { return !panel.Showing(); }, 120);
    }
};

TEST_P(InterfaceWindowTest, EveryLabelOfEveryScreenKeepsFourAndAHalfToOne) {
    ASSERT_FALSE(GetParam().empty()) << "the themes could not be read from Themes.json";
    // No interstitial gets in the way of the panels.
    quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 1000);
    const std::vector<Theme> themes = engine().Service<GameContent>().themes().Themes();
    const auto found =
        std::find_if(themes.begin(), themes.end(), [](const Theme& t) { return t.name == GetParam(); });
    ASSERT_NE(found, themes.end()) << "no theme \"" << GetParam() << "\"";
    std::printf("%-15s %7s %7s %7s %7s %7s %7s %7s\n", "theme", "menu", "hud", "pass", "failed", "skins",
                "settings", "pause");
    {
        const Theme theme = *found;
        SCOPED_TRACE(theme.name);
        RestartEngine();
        quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 1000);
        PrefManager::SetInt("BestScore", 10);  // the loss below beats it
        LevelManager& level = StartLevel(3);
        ASSERT_TRUE(RunUntilFadeHidden());
        Player& ball = Freeze(level);
        Recolour(level, theme);
        UIManager& ui = *UIManager::Instance();
        const std::string name = theme.name;
        std::map<std::string, float> low;

        RunFrames(3);
        Image img = TakeScreenshot(name + " 1 menu");
        engine::GameObject& hud = *engine().world().Find("UI");
        low["menu"] = MeasureLabels(img, hud, "menu", name);

        // In play: the menu has gone, points were scored and a "+N" tile rises.
        ui._menuPanel->gameObject().SetActive(false);
        PassCurrentStage(level);
        PassCurrentStage(level);
        PassCurrentStage(level);
        RunFrames(4);
        img = TakeScreenshot(name + " 2 hud");
        low["hud"] = MeasureLabels(img, hud, "hud", name);

        ui.SkinSelectionPanel().Show(true);
        ASSERT_TRUE(RunUntilShown(ui.SkinSelectionPanel()));
        img = TakeScreenshot(name + " 5 skins");
        low["skins"] = MeasureLabels(img, ui.SkinSelectionPanel().gameObject(), "skins", name);
        ui.SkinSelectionPanel().Hide(false);

        ui.Settings().Show(true);
        ASSERT_TRUE(RunUntilShown(ui.Settings()));
        img = TakeScreenshot(name + " 6 settings");
        low["settings"] = MeasureLabels(img, ui.Settings().gameObject(), "settings", name);
        ui.Settings().Hide(false);

        ui.OnClickPause();
        ASSERT_TRUE(RunUntilShown(ui.PauseOverlay()));
        img = TakeScreenshot(name + " 7 pause");
        low["pause"] = MeasureLabels(img, ui.PauseOverlay().gameObject(), "pause", name);
        ui.PauseOverlay().OnClickResume();
        ASSERT_TRUE(RunUntilHidden(ui.PauseOverlay()));

        // A loss with a rewarded advert ready and a new record.
        ASSERT_TRUE(RunUntil([] { return quillo::ads::AdsManager::Instance()->IsRewardedAvailable(); }, 600));
        ball.SetActiveFlag(true);
        ball.SetIsDied(true);
        ASSERT_TRUE(RunUntilShown(*ui._levelFailedPanel));
        img = TakeScreenshot(name + " 4 failed");
        low["failed"] = MeasureLabels(img, ui._levelFailedPanel->gameObject(), "failed", name);

        // The pass panel, shown over the same level.
        ui._levelFailedPanel->Hide(false);
        ui._levelPassPanel->Show(true);
        ASSERT_TRUE(RunUntilShown(*ui._levelPassPanel));
        img = TakeScreenshot(name + " 3 pass");
        low["pass"] = MeasureLabels(img, ui._levelPassPanel->gameObject(), "pass", name);

        std::printf("%-15s %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f\n", name.c_str(), low["menu"],
                    low["hud"], low["pass"], low["failed"], low["skins"], low["settings"], low["pause"]);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTheme, InterfaceWindowTest, testing::ValuesIn(testing_support::ThemeNames()),
                         [](const testing::TestParamInfo<std::string>& theme) {
                             return testing_support::ThemeTestName(theme.param);
                         });

}  // namespace
