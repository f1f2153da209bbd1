// Every screen of the game whole at every shape of screen: the consent question, the menu with
// its hint, the HUD, the pass and failed panels (with and without continue and record), skin
// selection and its locked-skin pop-up, settings, pause, the rating pop-up and the save-status
// banner, laid out for a table of window sizes from a small portrait phone to an ultra-wide
// monitor, and for a phone whose notch and rounded corners take insets. Each element the player
// reads or presses must lie inside the view and its safe area, must not overlap another element
// it is not part of, and each button must stay a comfortable touch target.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/shell/pop_up_panel.h"
#include "game/shell/save_status_notice.h"
#include "game/shell/shared_ui_manager.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/level_pass/level_pass_panel.h"
#include "game/ui/menu_panel.h"
#include "game/ui/pause/pause_panel.h"
#include "game/ui/rating/rating_prompt.h"
#include "game/ui/settings/settings_panel.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/ui_manager.h"
#include "simulated/adnetworks/ad_networks.h"
#include "storeessentials/rating_pop_up.h"
#include "tests/game/game_fixture.h"
#include "tests/support/window_test.h"

namespace {

struct ScreenShape {
    int width, height;
    engine::ScreenInsets safe;  ///< Window pixels.
};

/// Canvas units of slack at the edges and between elements (rounding of the layout).
constexpr float kSlack = 0.5f;
/// Reference pixels below which a button is hard to hit with a finger.
constexpr float kMinTouchTarget = 120.f;

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > kSlack && h > kSlack;
}

/// The button `go` belongs to (itself or its nearest ancestor with one), or nullptr.
const engine::ui::Button* ControlOf(const engine::GameObject& go) {
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (const auto* button = t->gameObject().GetComponent<engine::ui::Button>()) return button;
    return nullptr;
}

bool IsAncestor(const engine::GameObject& maybe, const engine::GameObject& of) {
    for (const engine::Transform* t = of.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &maybe) return true;
    return false;
}

std::string Path(const engine::GameObject& go) {
    std::string path = go.name();
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

class LayoutTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // No interstitial covers the panels.
        quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 1000);
    }
    void TearDown() override {
        engine::Screen::SetSafeArea({});
        engine::Screen::SetSize(540, 960);
        GameTest::TearDown();
    }
    void InstallAdNetworks(engine::Engine& e) override { adnetworks::InstallAdNetworks(e); }

    /// What the player reads and presses under `root`: its labels with text and its buttons.
    struct Element {
        const engine::GameObject* go;
        engine::Rect rect;
        bool button;
    };
    static std::vector<Element> ElementsOf(const engine::GameObject& root) {
        std::vector<Element> out;
        for (const engine::ui::Text* text : root.GetComponentsInChildren<engine::ui::Text>()) {
            if (text->text().empty()) continue;
            out.push_back(
                {&text->gameObject(), text->GetComponent<engine::ui::RectTransform>()->worldRect(), false});
        }
        for (const engine::ui::Button* button : root.GetComponentsInChildren<engine::ui::Button>()) {
            out.push_back({&button->gameObject(),
                           button->GetComponent<engine::ui::RectTransform>()->worldRect(), true});
        }
        return out;
    }

    /// Checks one screen: every element inside the safe area, no two unrelated ones overlapping
    /// (a label on its own button is part of it), every button tall and wide enough to hit.
    /// Called with each screen once it has been checked (a contact sheet takes its picture).
    virtual void Looked(const std::string& /*screen*/, const ScreenShape& /*shape*/) {}
    /// Lays the engine out for `shape` (headless: the Screen's size; a window resizes itself).
    virtual void ApplyShape(const ScreenShape& shape) { engine::Screen::SetSize(shape.width, shape.height); }

    void CheckScreen(const std::string& screen, const engine::GameObject& root, const ScreenShape& shape,
                     bool mayBeEmpty = false) {
        const auto* rect = root.GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(rect, nullptr) << screen;
        const engine::ui::Canvas* canvas = rect->canvas();
        ASSERT_NE(canvas, nullptr) << screen;
        const engine::Rect safe = canvas->safeRect();
        const std::string where =
            screen + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
        const std::vector<Element> elements = ElementsOf(root);
        EXPECT_TRUE(mayBeEmpty || !elements.empty()) << where << ": nothing to check";
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const Element& e = elements[i];
            EXPECT_TRUE(Inside(e.rect, safe))
                << where << ": " << Path(*e.go) << " lies outside the view (" << e.rect.x << ", " << e.rect.y
                << ", " << e.rect.width << " x " << e.rect.height << " in " << safe.width << " x "
                << safe.height << ")";
            if (e.button) {
                EXPECT_GE(std::min(e.rect.width, e.rect.height), kMinTouchTarget - kSlack)
                    << where << ": " << Path(*e.go) << " is too small to tap";
            }
            for (std::size_t j = i + 1; j < elements.size(); ++j) {
                const Element& f = elements[j];
                if (IsAncestor(*e.go, *f.go) || IsAncestor(*f.go, *e.go) || e.go == f.go) continue;
                // The icon and caption of one button are one control.
                if (const auto* control = ControlOf(*e.go); control && control == ControlOf(*f.go)) continue;
                EXPECT_FALSE(Overlap(e.rect, f.rect))
                    << where << ": " << Path(*e.go) << " overlaps " << Path(*f.go);
            }
        }
        Looked(screen, shape);
    }

    /// A fresh engine laid out for `shape`, at `level` with the fade gone and the ball held still.
    Player& StartAt(const ScreenShape& shape, int level) {
        RestartEngine();
        ApplyShape(shape);
        engine::Screen::SetSafeArea(shape.safe);
        quillo::ads::PrefManager::SetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, 1000);
        PrefManager::SetInt("BestScore", 10);  // a loss beats it
        LevelManager& flow = StartLevel(level);
        EXPECT_TRUE(RunUntilFadeHidden());
        return Freeze(flow);
    }
    bool RunUntilShown(const ShowHidable& panel) {
        return RunUntil([&] { return panel.CurrentShowState() == ShowState::Show; }, 240);
    }
    /// Shows `panel`, checks it and hides it again.
    void CheckPanel(const std::string& screen, ShowHidable& panel, const ScreenShape& shape,
                    bool mayBeEmpty = false) {
        panel.Show(false);
        ASSERT_TRUE(RunUntilShown(panel)) << screen;
        RunFrames(1);
        CheckScreen(screen, panel.gameObject(), shape, mayBeEmpty);
        panel.Hide(false);
        RunFrames(1);
    }

    /// Shows every screen in turn at `shape` and checks each.
    void WalkEveryScreen(const ScreenShape& shape) {
        Player& ball = StartAt(shape, 3);
        LevelManager& level = *LevelManager::Instance();
        UIManager& ui = *UIManager::Instance();

        // The consent question, the shared pop-up and the save-status banner of every scene.
        CheckPanel("consent", SharedUIManager::ConsentPanel(), shape);
        SharedUIManager::PopUpPanel().ShowAsInfo("Locked!", PlayerSkinSelectionPanel::LockedMessage(25));
        ASSERT_TRUE(RunUntilShown(SharedUIManager::PopUpPanel()));
        CheckScreen("locked-skin pop-up", SharedUIManager::PopUpPanel().gameObject(), shape);
        SharedUIManager::PopUpPanel().Hide(false);
        if (auto* notice = engine().world().FindObjectOfType<SaveStatusNotice>(true)) {
            // Its labels are filled when it has something to say; the card is checked as it stands.
            CheckPanel("save-status banner", *notice->Banner(), shape, true);
        }

        // The menu with its hint, then the HUD in play.
        RunFrames(2);
        engine::GameObject& hud = *engine().world().Find("UI");
        CheckScreen("menu", hud, shape);
        ui._menuPanel->gameObject().SetActive(false);
        PassCurrentStage(level);
        RunFrames(3);
        CheckScreen("hud", hud, shape);

        CheckPanel("skins", ui.SkinSelectionPanel(), shape);
        CheckPanel("settings", ui.Settings(), shape);
        CheckPanel("pause", ui.PauseOverlay(), shape);
        if (auto* prompt = engine().world().FindObjectOfType<RatingPrompt>(true); prompt && prompt->PopUp())
            CheckPanel("rating", *prompt->PopUp(), shape);

        // A loss with a rewarded advert ready and a new record, then one with neither.
        ASSERT_TRUE(RunUntil([] { return quillo::ads::AdsManager::Instance()->IsRewardedAvailable(); }, 600));
        ball.SetActiveFlag(true);
        ball.SetIsDied(true);
        ASSERT_TRUE(RunUntilShown(*ui._levelFailedPanel));
        CheckScreen("failed with continue and record", ui._levelFailedPanel->gameObject(), shape);
        ui._levelFailedPanel->Hide(false);
        RunFrames(1);
        PrefManager::SetInt("BestScore", 1000000);
        ui._levelFailedPanel->Show(false);  // no record this time
        ASSERT_TRUE(RunUntilShown(*ui._levelFailedPanel));
        CheckScreen("failed without record", ui._levelFailedPanel->gameObject(), shape);
        ui._levelFailedPanel->Hide(false);
        RunFrames(1);
        CheckPanel("pass", *ui._levelPassPanel, shape);
    }
};

const std::vector<ScreenShape> kShapes = {
    {320, 480, {}},
    {540, 960, {}},
    {480, 1010, {}},
    {768, 1024, {}},
    {1280, 720, {}},
    {900, 500, {}},
    {1920, 1080, {}},
    {2560, 1080, {}},
    {360, 840, {}},
    {3840, 2160, {}},
    // A phone with a notch above and the home bar below, upright and on its side.
    {412, 915, {0.f, 48.f, 0.f, 34.f}},
    {915, 412, {48.f, 0.f, 48.f, 21.f}},
};

TEST_F(LayoutTest, EveryScreenIsWholeAtEveryShape) {
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        WalkEveryScreen(shape);
    }
}

/// The same walk in a real window, each screen drawn and kept as a thumbnail of one contact sheet:
/// RINGFALL_CONTACT_SHEET=<file.png> writes it (a row per shape, the screens in the order walked).
/// Big shapes need SDL's offscreen driver (SDL_VIDEODRIVER=offscreen) rather than a small Xvfb.
class LayoutWindowTest : public testing_support::WindowTest<LayoutTest> {
  protected:
    static constexpr int kCell = 240;  ///< Thumbnail box, sheet pixels.

    /// Frames of exactly 1/60 s, as the headless walk has: the same moments are drawn.
    engine::EngineConfig MakeConfig() override {
        engine::EngineConfig config = WindowTest<LayoutTest>::MakeConfig();
        config.virtualClock = true;
        return config;
    }

    void ApplyShape(const ScreenShape& shape) override {
        renderer_->window().SetSize({shape.width, shape.height});
        RunFrames(2);
    }
    void Looked(const std::string& /*screen*/, const ScreenShape& /*shape*/) override {
        RunFrames(1);
        const testing_support::Screenshot shot = TakeScreenshot();
        if (shot.w == 0) return;
        row_.push_back(shot);
    }
    /// Appends the thumbnails of the row just walked to the sheet.
    void EndRow() {
        rows_.push_back(std::move(row_));
        row_.clear();
    }
    bool WriteSheet(const std::string& file) const {
        std::size_t columns = 0;
        for (const auto& row : rows_)
            columns = std::max(columns, row.size());
        const int w = static_cast<int>(columns) * kCell, h = static_cast<int>(rows_.size()) * kCell;
        if (w == 0 || h == 0) return false;
        std::vector<std::uint8_t> sheet(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 40);
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            for (std::size_t c = 0; c < rows_[r].size(); ++c) {
                const testing_support::Screenshot& shot = rows_[r][c];
                const float scale = std::min(static_cast<float>(kCell - 8) / static_cast<float>(shot.w),
                                             static_cast<float>(kCell - 8) / static_cast<float>(shot.h));
                const int tw = static_cast<int>(static_cast<float>(shot.w) * scale);
                const int th = static_cast<int>(static_cast<float>(shot.h) * scale);
                const int ox = static_cast<int>(c) * kCell + (kCell - tw) / 2;
                const int oy = static_cast<int>(r) * kCell + (kCell - th) / 2;
                for (int y = 0; y < th; ++y) {
                    for (int x = 0; x < tw; ++x) {
                        const engine::Color px = shot.At(static_cast<int>(static_cast<float>(x) / scale),
                                                         static_cast<int>(static_cast<float>(y) / scale));
                        std::uint8_t* out =
                            &sheet[(static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(w) +
                                    static_cast<std::size_t>(ox + x)) *
                                   4];
                        out[0] = static_cast<std::uint8_t>(px.r * 255.f);
                        out[1] = static_cast<std::uint8_t>(px.g * 255.f);
                        out[2] = static_cast<std::uint8_t>(px.b * 255.f);
                        out[3] = 255;
                    }
                }
            }
        }
        return stbi_write_png(file.c_str(), w, h, 4, sheet.data(), w * 4) != 0;
    }

    std::vector<testing_support::Screenshot> row_;
    std::vector<std::vector<testing_support::Screenshot>> rows_;
};

TEST_F(LayoutWindowTest, WritesEveryScreenAtEveryShapeAsOneContactSheetOnRequest) {
    const char* file = std::getenv("RINGFALL_CONTACT_SHEET");
    if (!file || !*file) GTEST_SKIP() << "set RINGFALL_CONTACT_SHEET=<file.png> for the contact sheet";
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        WalkEveryScreen(shape);
        EndRow();
    }
    EXPECT_TRUE(WriteSheet(file)) << file;
}

/// The networks fill nothing: the failed panel offers restart only.
class NoAdvertsLayoutTest : public LayoutTest {
  protected:
    void InstallAdNetworks(engine::Engine& e) override { adnetworks::InstallAdNetworks(e, {"fill=0"}); }
};

TEST_F(NoAdvertsLayoutTest, TheFailedPanelWithRestartOnlyIsWholeAtEveryShape) {
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Player& ball = StartAt(shape, 2);
        UIManager& ui = *UIManager::Instance();
        ball.SetActiveFlag(true);
        ball.SetIsDied(true);
        ASSERT_TRUE(RunUntilShown(*ui._levelFailedPanel));
        ASSERT_FALSE(ui._levelFailedPanel->ContinueButton()->gameObject().activeInHierarchy());
        CheckScreen("failed, restart only", ui._levelFailedPanel->gameObject(), shape);
    }
}

}  // namespace
