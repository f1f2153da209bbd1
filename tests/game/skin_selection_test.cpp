// The skin selection panel over a catalogue of its own: A, B (locked until level 5) and C. The
// tiles, their markers, taps on locked, unlocked and selected tiles, the ball changing its model in
// the same frame, and a stored skin that the catalogue does not have.
#include <gmock/gmock.h>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tap.h"
#include "game/kit/ui_kit.h"
#include "game/shell/shared_ui_builder.h"
#include "game/shell/shared_ui_manager.h"
#include "game/skins/resource_manager.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/skin_selection/skin_panel_builder.h"
#include "tests/game/game_fixture.h"

namespace {

using testing::ElementsAre;

// Builds just the parts the panel needs: a catalogue of three skins, the shared pop-up, the panel
// and a ball. Tests call Open first, then Tap, and compare Markers and TakeEvents.
class SkinSelectionTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The fixture owns the catalogue and hands ResourceManager a plain pointer, so the
        // catalogue has to live as long as that component does.
        catalogue_ = std::make_unique<PlayerSkins>();
        // The order of this list is the order in which the tests expect the tiles, and A, as the
        // first, is the fallback for an unknown stored id.
        for (const auto& [id, locked] :
             {std::pair{"A", false}, std::pair{"B", true}, std::pair{"C", false}}) {
            PlayerSkin skin;
            skin.id = id;
            skin.icon = engine::Sprite::Solid(std::string("Icon ") + id, engine::Color::White());
            // The prefab's name is what the events report as the ball's model, for example "Skin
            // A".
            skin.meshPrefab =
                engine::Prefab<engine::MeshRenderer>(std::string("Skin ") + id, [](engine::GameObject& go) {
                    go.AddComponent<engine::MeshRenderer>().SetMesh(engine::Mesh::Box());
                });
            skin.preLocked = locked;
            skin.lockDetails.minLevel = locked ? 5 : 0;
            catalogue_->Add(skin);
        }
        engine::GameObject::Create("ResourceManager").AddComponent<ResourceManager>(catalogue_.get());
        const UiKit kit = UiKit::Current();
        {
            // Built as a scene is: the panel is set up at its first show, not as it is made.
            engine::World::BuildScope building(engine().world());
            // The shared interface comes along because a tap on a locked tile opens its pop-up.
            BuildSharedUi(kit);
            panel_ = &in_level_ui::BuildSkinPanel(kit, kit.Canvas("Panels", ui_layers::kPanels));
        }
        engine::GameObject& ball = engine::GameObject::Create("Ball");
        engine::GameObject& model = engine::GameObject::Create("Model", &ball.transform());
        ball_ = &ball.AddComponent<Player>();
        ball_->_modelContentTransform = &model.transform();
        selections_ = ResourceManager::PlayerSkinSelectionChanged.Subscribe([this](const PlayerSkin& skin) {
            // Heard after the ball, which subscribed first: its model has changed already.
            const engine::MeshRenderer* renderer = ball_->MeshRenderer();
            // A ball without a model is written down as "nothing", so a missing renderer fails a
            // comparison instead of crashing the test.
            events_.push_back(skin.id + " with the ball as " +
                              (renderer ? renderer->gameObject().name() : "nothing"));
        });
    }
    void TearDown() override {
        // The handler uses the ball and this fixture, so it is dropped before the base class takes
        // the game down.
        selections_.Reset();
        GameTest::TearDown();
    }

    /// Stores the selection and the level, then shows the panel (built at this first show).
    void Open(const std::string& stored, int level) {
        // Selection and level must be stored before Show, since the panel reads them when it is
        // set up at its first show.
        PrefManager::SetString("SelectedSkin", stored);
        GameManager::SetCurrentLevel(level);
        panel_->Show(true);
        ASSERT_TRUE(RunUntil([&] { return panel_->CurrentShowState() == ShowState::Show; }, 60));
    }
    SkinTileUI& Tile(const std::string& id) {
        for (const auto& tile : panel_->Tiles()) {
            if (tile->MViewModel().Skin.id == id) return *tile;
        }
        // The function returns a reference, so it cannot use ASSERT, which needs a void function.
        // The exception ends the test with the missing id in its message.
        throw std::runtime_error("no tile " + id);
    }
    void Tap(const std::string& id) {
        ASSERT_TRUE(engine::ui::TapButton(engine::CurrentInput().synthetic(),
                                          *Tile(id).GetComponent<engine::ui::Button>()))
            << id;
        RunFrames(1);
    }
    // Gives one text per tile, such as "A", "B locked" or "C selected". A tile that is both would
    // read "B selected locked" and match none of the expected lists.
    std::vector<std::string> Markers() {
        std::vector<std::string> out;
        for (const auto& tile : panel_->Tiles()) {
            out.push_back(tile->MViewModel().Skin.id + (tile->Selected() ? " selected" : "") +
                          (tile->_lockedEffectGO->activeSelf() ? " locked" : ""));
        }
        return out;
    }
    // Hands over the events and leaves the list empty, so the next call returns only what has
    // happened since.
    std::vector<std::string> TakeEvents() { return std::exchange(events_, {}); }

    std::unique_ptr<PlayerSkins> catalogue_;
    PlayerSkinSelectionPanel* panel_ = nullptr;
    Player* ball_ = nullptr;
    engine::Subscription selections_;
    std::vector<std::string> events_;
};

// Level 3 is below B's minimum of 5, so B is locked, while the stored C is taken over as it is.
TEST_F(SkinSelectionTest, AtLevelThreeTheTilesFollowTheCatalogueWithBLockedAndTheStoredCSelected) {
    Open("C", 3);
    EXPECT_THAT(Markers(), ElementsAre("A", "B locked", "C selected"));
    EXPECT_EQ(panel_->SelectedTile(), &Tile("C"));
    EXPECT_EQ(PrefManager::GetString("SelectedSkin", ""), "C");
    EXPECT_THAT(TakeEvents(), ElementsAre("C with the ball as Skin C")) << "raised once, at set-up";
    for (const char* id : {"A", "B", "C"})
        EXPECT_EQ(Tile(id)._img->sprite(), ResourceManager::GetSkinById(id).icon);
}

TEST_F(SkinSelectionTest, TapsOnALockedAnUnlockedAndTheSelectedTile) {
    Open("C", 3);
    // Drops the event raised at set-up, so the checks below see only what the taps cause.
    TakeEvents();
    Tap("B");
    PopUpPanel& popUp = SharedUIManager::PopUpPanel();
    EXPECT_TRUE(popUp.Showing());
    EXPECT_EQ(popUp._titleTxt->text(), "Locked!");
    EXPECT_EQ(popUp._messageTxt->text(), "You have Reach Level 5");
    ASSERT_EQ(popUp.MViewModel().Buttons.size(), 1u);
    EXPECT_EQ(popUp.MViewModel().Buttons[0].Title, "Ok");
    EXPECT_THAT(Markers(), ElementsAre("A", "B locked", "C selected")) << "a locked tile is never selected";
    // Refusing the locked tile must not raise a selection event, as the ball would otherwise
    // change its model.
    EXPECT_TRUE(TakeEvents().empty());
    ASSERT_TRUE(RunUntil([&] { return popUp.CurrentShowState() == ShowState::Show; }, 60));
    ASSERT_TRUE(engine::ui::TapButton(engine::CurrentInput().synthetic(), *popUp._buttons[0]));
    // The pop-up must be gone before A is tapped, because it covers the tiles.
    ASSERT_TRUE(RunUntil([&] { return !popUp.Showing(); }, 60));

    Tap("A");
    EXPECT_THAT(Markers(), ElementsAre("A selected", "B locked", "C"));
    EXPECT_EQ(PrefManager::GetString("SelectedSkin", ""), "A");
    EXPECT_THAT(TakeEvents(), ElementsAre("A with the ball as Skin A"))
        << "the model changed in the same frame";

    // Tapping the selected tile does not deselect it. It raises the same event again, so listeners
    // must cope with a repeat.
    Tap("A");
    EXPECT_THAT(Markers(), ElementsAre("A selected", "B locked", "C"));
    EXPECT_THAT(TakeEvents(), ElementsAre("A with the ball as Skin A")) << "raised again";
}

// The minimum is inclusive: at level 5 exactly, B with its minLevel of 5 is open.
TEST_F(SkinSelectionTest, AtLevelFiveBIsUnlockedAndSelectable) {
    Open("C", 5);
    EXPECT_THAT(Markers(), ElementsAre("A", "B", "C selected"));
    Tap("B");
    EXPECT_THAT(Markers(), ElementsAre("A", "B selected", "C"));
    EXPECT_EQ(PrefManager::GetString("SelectedSkin", ""), "B");
    EXPECT_FALSE(SharedUIManager::PopUpPanel().Showing());
}

TEST_F(SkinSelectionTest, AStoredSkinThatTheCatalogueLacksSelectsTheFirstOneForTheTilesAndTheBall) {
    PrefManager::SetString("SelectedSkin", "Z");
    // The ball is set up before the panel has ever been shown, so it has to find the fallback
    // without the panel's help.
    ball_->Init();
    ASSERT_NE(ball_->MeshRenderer(), nullptr) << "the ball is not left without a model";
    EXPECT_EQ(ball_->MeshRenderer()->gameObject().name(), "Skin A");
    // Stores Z once more, so the panel too starts from the unknown id, whatever the ball's set-up
    // did to the stored value.
    Open("Z", 3);
    EXPECT_THAT(Markers(), ElementsAre("A selected", "B locked", "C"));
    // The fallback is also written back, so the unknown id is replaced by A in the preferences.
    EXPECT_EQ(PrefManager::GetString("SelectedSkin", ""), "A");
    EXPECT_THAT(TakeEvents(), ElementsAre("A with the ball as Skin A"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "'Z' is not in the catalogue"));
}

// The stored id is quoted in a warning, so it has to be cut short and have its control bytes
// replaced on the way into the log.
TEST_F(SkinSelectionTest, AStoredSkinIdFromOutsideReachesTheLogPrintableAndShort) {
    // Escape sequences a terminal would obey (retitle, clear), then a megabyte.
    std::string id = "\x1b]0;owned\x07\x1b[2J\x9b";
    // 1 << 20 adds 1048576 letters, far beyond the 400 characters allowed for the whole message.
    id.append(1 << 20, 'x');
    PrefManager::SetString("SelectedSkin", id);
    ball_->Init();
    bool warned = false;
    for (const engine::LogEntry& entry : log().entries()) {
        if (entry.message.find("is not in the catalogue") == std::string::npos) continue;
        // Without this flag the test would pass when no warning was logged at all, as the checks
        // in the loop would never run.
        warned = true;
        EXPECT_EQ(entry.message.find('\x1b'), std::string::npos);
        EXPECT_EQ(entry.message.find('\x07'), std::string::npos);
        EXPECT_EQ(entry.message.find('\x9b'), std::string::npos);
        EXPECT_LT(entry.message.size(), 400u);
        EXPECT_THAT(entry.message, ::testing::HasSubstr("'?]0;owned??[2J?xxx"));
    }
    EXPECT_TRUE(warned);
}

}  // namespace
