#pragma once
// A headless engine with the game's services and scenes, and helpers that start a level and
// drive it without the ball's own motion getting in the way.
#include <vector>

#include "app/content/game_content.h"
#include "app/content/game_scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/lifetime.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/renderer.h"
#include "game/gameplay/jump_boost.h"
#include "game/gameplay/level_creator.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/stage.h"
#include "game/progress/game_manager.h"
#include "game/progress/pref_manager.h"
#include "game/skins/extensions.h"
#include "game/ui/shared_ui_manager.h"
#include "tests/support/headless_fixture.h"

class GameTest : public testing_support::HeadlessTest {
  protected:
    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallPhysics(e);
        engine::InstallInput(e);
        engine::InstallAudio(e);
        RegisterGameScenes(e);
    }

    /// Loads the first scene, then "Main" at `level` with `data`; returns in the first frame of
    /// the level, while the fade is still going away.
    LevelManager& StartLevel(int level, LevelStartData data = {}) {
        // A fade still going from an earlier start would refuse the first scene's load.
        if (SharedUIManager::Instance()) {
            EXPECT_TRUE(RunUntilFadeHidden());
        }
        GameManager::SetCurrentLevel(level);
        engine().scenes().LoadScene("Start");
        // The first scene loads "Main" behind the fade; the start data (kept for the whole process)
        // is set by loading it once more through LoadGame once that fade has gone.
        EXPECT_TRUE(RunUntil([] { return LevelManager::Instance() != nullptr; }, 120));
        EXPECT_TRUE(RunUntilFadeHidden());
        LevelManager* first = LevelManager::Instance();
        GameManager::LoadGame(data);
        EXPECT_TRUE(RunUntil([first] { return LevelManager::Instance() != first; }, 120));
        LevelManager* manager = LevelManager::Instance();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    /// Runs frames until the shared fade is hidden again.
    bool RunUntilFadeHidden(int maxFrames = 240) {
        return RunUntil([] { return !SharedUIManager::FadeEffectPanel().Showing(); }, maxFrames);
    }

    /// Stops the ball's own motion so a test can place it.
    static Player& Freeze(LevelManager& level) {
        Player& player = *level.Player();
        player.SetActiveFlag(false);
        return player;
    }

    /// Puts the ball just below the current stage so that the next frame takes it.
    void PassCurrentStage(LevelManager& level) {
        Stage* stage = level.CurrentStage();
        ASSERT_NE(stage, nullptr);
        engine::Vec3 p = level.Player()->transform().position();
        p.y = stage->transform().position().y - 0.5f;
        level.Player()->transform().SetPosition(p);
        RunFrames(1);
    }

    /// The first collider on a tile of `stage`.
    static engine::Collider& TileCollider(Stage& stage) {
        return *stage.gameObject().GetComponentInChildren<engine::Collider>(true);
    }
};
