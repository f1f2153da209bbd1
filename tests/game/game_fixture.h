#pragma once
// A headless engine with the game's services and scenes, and helpers that start a level and
// drive it without the ball's own motion getting in the way.
#include <vector>

#include "adsmanager/ads_manager.h"
#include "adsmanager/pref_manager.h"
#include "app/scenes/game_content.h"
#include "app/scenes/game_scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/errors.h"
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
#include "game/shell/shared_ui_manager.h"
#include "game/skins/extensions.h"
#include "tests/support/headless_fixture.h"

class GameTest : public testing_support::HeadlessTest {
  protected:
    /// The player answered the consent question on an earlier start (Yes), so the first scene goes
    /// on to the game at once; the consent tests take the answer away again.
    void SetUp() override {
        HeadlessTest::SetUp();
        quillo::ads::PrefManager::SetBool(quillo::ads::AdsManager::CONSENT_ACTIVE_KEY, true);
    }
    /// Forgets the saved progress but for the consent answer, so the game still starts at once.
    static void ClearSavedProgress() {
        PrefManager::Clear();
        quillo::ads::PrefManager::SetBool(quillo::ads::AdsManager::CONSENT_ACTIVE_KEY, true);
    }
    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallPhysics(e);
        engine::InstallInput(e);
        engine::InstallAudio(e);
        InstallAdNetworks(e);
        RegisterGameScenes(e);
        ResetStartData();
    }
    /// The simulated ad networks, between the engine's services and the scenes; none unless a
    /// fixture installs them (adnetworks::InstallAdNetworks with its settings).
    virtual void InstallAdNetworks(engine::Engine& /*e*/) {}

    /// LevelStartData lives for the whole process; a LoadGame refused for want of the first scene
    /// still stores it, which puts every test (and every restarted engine) on the default start.
    static void ResetStartData() {
        try {
            GameManager::LoadGame(LevelStartData{});
        } catch (const engine::InvalidOperationError&) {
        }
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
        const std::uint64_t first = LevelManager::Instance() ? LevelManager::Instance()->id() : 0;
        GameManager::LoadGame(data);
        EXPECT_TRUE(RunUntilReloaded(first, 120));
        LevelManager* manager = LevelManager::Instance();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    /// Runs frames until a level flow other than the one with `oldId` runs: told by object id,
    /// since a new one may take the old one's memory.
    bool RunUntilReloaded(std::uint64_t oldId, int maxFrames = 200) {
        return RunUntil(
            [oldId] {
                const LevelManager* now = LevelManager::Instance();
                return now && now->id() != oldId;
            },
            maxFrames);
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

    /// Lets the frozen ball fall onto an enemy tile laid just under it: the real death that loses
    /// a level (its splash, sound and shake included).
    void DieOnAnEnemyTile(Player& ball) {
        engine::GameObject& enemy = engine::GameObject::Create("Enemy under the ball");
        enemy.SetLayer(Layer::Enemy);
        const float top = ball.transform().position().y - ball.settings().size - 0.01f;
        enemy.transform().SetPosition(ball.transform().position() * engine::Vec3(1, 0, 1) +
                                      engine::Vec3(0, top - 0.1f, 0));
        enemy.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(1, 0.2f, 1));
        FallUntil(ball, ball.Died);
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
        // A level that ends on the contact stops the ball itself, also when a listener of the
        // level's end throws before this one hears the contact.
        EXPECT_TRUE(RunUntil([&] { return raised || !ball.Active(); }, 120)) << "the ball never got there";
        ball.SetActiveFlag(false);
    }
};
