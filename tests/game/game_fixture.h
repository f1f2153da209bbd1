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
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/renderer.h"
#include "game/gameplay/jump_boost.h"
#include "game/gameplay/layers.h"
#include "game/gameplay/level_creator.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/stage.h"
#include "game/progress/game_manager.h"
#include "game/progress/pref_manager.h"
#include "game/skins/extensions.h"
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

    /// Loads the first scene, then "Main" at `level` with `data`; returns once the level is playing.
    LevelManager& StartLevel(int level, LevelStartData data = {}) {
        GameManager::SetCurrentLevel(level);
        engine().scenes().LoadScene("Start");
        RunFrames(1);
        GameManager::LoadGame(data);
        RunFrames(1);
        LevelManager* manager = LevelManager::Instance();
        EXPECT_NE(manager, nullptr);
        return *manager;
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

    /// Lets the frozen ball fall onto a platform laid just under it and freezes it again after
    /// the bounce: the level flow hears a real Bounced (and a CollisionEntered on the platform).
    void BounceOnAPlatform(Player& ball) {
        engine::GameObject& platform = engine::GameObject::Create("Platform under the ball");
        platform.SetLayer(Layer::Platform);
        const float top = ball.transform().position().y - ball.settings().size - 0.01f;
        platform.transform().SetPosition(ball.transform().position() * engine::Vec3(1, 0, 1) +
                                         engine::Vec3(0, top - 0.1f, 0));
        platform.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(1, 0.2f, 1));
        FallUntil(ball, ball.Bounced);
        engine::DestroyImmediate(platform);
    }

    /// Puts the frozen ball just above the level's end point and lets it fall onto it: the real
    /// contact that wins a level.
    void LandOnTheEndPoint(LevelManager& level, Player& ball) {
        engine::GameObject* end = level.Creator()->EndPoint();
        ASSERT_NE(end, nullptr);
        engine::Vec3 p = ball.transform().position();
        const auto top = engine::Physics::Raycast(engine::Vec3(p.x, end->transform().position().y + 2.f, p.z),
                                                  engine::kDown, 4.f, 1 << Layer::EndPoint);
        ASSERT_TRUE(top.has_value()) << "the end point lies under the ball's line";
        p.y = top->point.y + ball.settings().size + 0.01f;
        ball.transform().SetPosition(p);
        FallUntil(ball, ball.CollisionEntered);
    }

  private:
    /// Runs the frozen ball until it raises `event` once, then freezes it again.
    template <class Event>
    void FallUntil(Player& ball, Event& event) {
        bool raised = false;
        engine::Subscription watch = event.Subscribe([&](auto&&...) {
            raised = true;
            ball.SetActiveFlag(false);
        });
        ball.SetActiveFlag(true);
        EXPECT_TRUE(RunUntil([&] { return raised; }, 120)) << "the ball never got there";
    }
};
