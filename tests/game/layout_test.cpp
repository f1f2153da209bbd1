// Every screen of the game whole at every shape of screen: the consent question, the menu with
// its hint, the HUD, the pass and failed panels (with and without continue and record), skin
// selection and its locked-skin pop-up, settings, pause, the rating pop-up and the save-status
// banner, laid out for a table of window sizes from a small portrait phone to an ultra-wide
// monitor, and for a phone whose notch and rounded corners take insets. Each element the player
// reads or presses must lie inside the view and its safe area, must not overlap another element
// it is not part of, and each button must stay a comfortable touch target.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/screen.h"
#include "engine/sdk/ad_networks.h"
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
#include "storeessentials/rating_pop_up.h"
#include "tests/game/game_fixture.h"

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
    void InstallAdNetworks(engine::Engine& e) override { engine::sdk::InstallAdNetworks(e); }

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
    static void CheckScreen(const std::string& screen, const engine::GameObject& root,
                            const ScreenShape& shape, bool mayBeEmpty = false) {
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
    }

    /// A fresh engine laid out for `shape`, at `level` with the fade gone and the ball held still.
    Player& StartAt(const ScreenShape& shape, int level) {
        engine::Screen::SetSize(shape.width, shape.height);
        engine::Screen::SetSafeArea(shape.safe);
        RestartEngine();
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
}

/// The networks fill nothing: the failed panel offers restart only.
class NoAdvertsLayoutTest : public LayoutTest {
  protected:
    void InstallAdNetworks(engine::Engine& e) override { engine::sdk::InstallAdNetworks(e, {"fill=0"}); }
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
