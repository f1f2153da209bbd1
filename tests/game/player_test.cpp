// The ball on its own: what its downward ray does on each kind of surface, and steering.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/application.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/layers.h"
#include "tests/game/game_fixture.h"

namespace {

// Builds a ball by hand, without a level around it, and records what it reports as short strings
// in the order they arrive. The tests compare these strings, so the order of the events is tested
// along with their kind.
class PlayerTest : public GameTest {
  protected:
    // The handlers keep a raw pointer to this struct, so it must not move while they are
    // subscribed; that is why MakeBall returns it in a unique_ptr. The player belongs to its game
    // object, not to this struct. `subs` comes last and so is destroyed first, before the list the
    // handlers write to.
    struct Ball {
        Player* player;
        std::vector<std::string> events;
        float velocityAtBounce = 0.f;
        engine::SubscriptionSet subs;
    };

    void SetUp() override {
        GameTest::SetUp();
        engine::Time::SetFixedDeltaTime(1.f / 60.f);
    }

    // A flat surface on `layer` whose top lies at height 0.
    engine::GameObject& Surface(int layer) {
        engine::GameObject& go = engine::GameObject::Create("Surface");
        go.SetLayer(layer);
        // The box is 0.2 high and centred at -0.1, so it reaches from -0.2 to 0. Heights in the
        // tests can then be read as distances above the surface.
        go.transform().SetPosition(engine::Vec3(0, -0.1f, 0));
        go.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(4, 0.2f, 4));
        return go;
    }

    std::unique_ptr<Ball> MakeBall(float height, bool boosted) {
        auto ball = std::make_unique<Ball>();
        engine::GameObject& go = engine::GameObject::Create("Ball");
        go.SetLayer(Layer::IgnoredByBall);
        go.transform().SetPosition(engine::Vec3(0, height, 0));
        PlayerSettings settings;
        settings.size = 0.25f;
        settings.jumpSpeed = 5.f;
        settings.maxVel = 20.f;
        Player& player = go.AddComponent<Player>(settings);
        player.SetActiveFlag(true);
        if (boosted) player.SetBoosted(true);
        ball->player = &player;
        Ball* b = ball.get();
        b->subs += player.Bounced.Subscribe([b](engine::Collider& c) {
            b->events.push_back("bounced " + std::to_string(c.gameObject().layer()));
            // The speed has to be read inside the handler, because gravity changes it again from
            // the next step on.
            b->velocityAtBounce = b->player->Velocity();
        });
        b->subs += player.CollisionEntered.Subscribe([b](engine::Collider& c, bool bottom) {
            b->events.push_back("collision " + std::to_string(c.gameObject().layer()) +
                                (bottom ? " bottom" : ""));
        });
        b->subs += player.Died.Subscribe([b] { b->events.push_back("died"); });
        return ball;
    }
};

TEST_F(PlayerTest, WhatTheFallingBallMeetsDecidesItsFate) {
    const float g = engine::Physics::gravity().y, dt = 1.f / 60.f;
    struct Case {
        const char* name;
        int layer;
        bool boosted;
        std::vector<std::string> expected;
        float bounceSpeed;  // 0: no bounce
    };
    // The numbers in the strings are the layers: 8 platform, 9 enemy, 10 end point. A boosted ball
    // bounces off an enemy as it does off a platform, but at 4 instead of the jump speed of 5. An
    // enemy kills an unboosted ball without a bounce or a collision being reported, and the end
    // point reports a collision without a bounce.
    const Case cases[] = {
        {"platform", Layer::Platform, false, {"bounced 8", "collision 8 bottom"}, 5.f},
        {"platform while boosted", Layer::Platform, true, {"bounced 8", "collision 8 bottom"}, 4.f},
        {"enemy while boosted", Layer::Enemy, true, {"bounced 9", "collision 9 bottom"}, 4.f},
        {"enemy", Layer::Enemy, false, {"died"}, 0.f},
        {"end point", Layer::EndPoint, false, {"collision 10 bottom"}, 0.f},
        // The one layer the ray ignores (the ball's own, the rod, effects): it falls through.
        {"ignored by the ball", Layer::IgnoredByBall, false, {}, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        // SetUp ran before this restart, so the step is set again for the new engine; the expected
        // bounce speed is calculated from it.
        engine::Time::SetFixedDeltaTime(dt);
        engine::GameObject& surface = Surface(c.layer);
        auto ball = MakeBall(0.6f, c.boosted);
        // Nothing is expected, so there is no event to wait for. The ball gets 60 frames, and its
        // height then shows that it passed the surface instead of hanging above it.
        if (c.expected.empty()) {
            RunFrames(60);
            EXPECT_TRUE(ball->events.empty());
            EXPECT_LT(ball->player->transform().position().y, -1.f) << "fell through the surface";
            continue;
        }
        ASSERT_TRUE(RunUntil([&] { return !ball->events.empty(); }, 120));
        RunFrames(1);
        // The first contact only; the ball may keep bouncing afterwards.
        std::vector<std::string> first(
            ball->events.begin(), ball->events.begin() + std::min(ball->events.size(), c.expected.size()));
        EXPECT_EQ(first, c.expected);
        if (c.bounceSpeed > 0.f) {
            // One step of gravity is already in the speed when the bounce is reported. Gravity
            // points down, so g * dt is negative and a platform gives a little less than 5.
            EXPECT_NEAR(ball->velocityAtBounce, c.bounceSpeed + g * dt, 1e-4);
        }
        if (c.layer == Layer::Enemy && !c.boosted) {
            EXPECT_TRUE(ball->player->IsDied());
            // The dead ball becomes a child of the surface, so it would move along with it. It
            // rests with its centre one ball size, 0.25, above the surface's top at 0.
            EXPECT_EQ(ball->player->transform().parent(), &surface.transform());
            EXPECT_NEAR(ball->player->transform().position().y, 0.25f, 1e-4);
            EXPECT_EQ(ball->player->Velocity(), 0.f);
            RunFrames(30);
            EXPECT_EQ(ball->events.size(), 1u) << "a dead ball reports nothing more";
        }
        if (c.layer == Layer::EndPoint) {
            EXPECT_LT(ball->player->Velocity(), 0.f) << "the fall keeps its speed";
        }
    }
}

TEST_F(PlayerTest, ABallAtRestOrRisingCastsNoRay) {
    Surface(Layer::Platform);
    auto ball = MakeBall(0.2f, false);  // already within a ray's reach of the surface
    // The ball starts with speed 0, which does not count as falling, so the first frame casts no
    // ray although the surface is near. Gravity then gives it a downward speed, and the second
    // frame finds the platform.
    RunFrames(1);
    EXPECT_TRUE(ball->events.empty()) << "velocity 0 counts as not falling";
    RunFrames(1);
    EXPECT_THAT(ball->events, testing::Contains("bounced 8"));
}

TEST_F(PlayerTest, BoostedWritesOfTheSameValueRaiseNothingAndNormalColourIsRefusedWhileBoosted) {
    auto ball = MakeBall(5.f, false);
    Player& p = *ball->player;
    int changes = 0;
    auto sub = p.BoostedStageChanged.Subscribe([&](bool) { ++changes; });
    // The ball is not boosted yet, so this writes the value it already has and must not raise the
    // event.
    p.SetBoosted(false);
    EXPECT_EQ(changes, 0);
    p.SetNormalColor(engine::Color(0, 0, 1, 1));
    p.SetBoosted(true);
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(p.SetNormalColor(engine::Color(0, 1, 0, 1)), engine::InvalidOperationError);
    // The refused call leaves the old colour untouched. The boosted colour is derived from it: 0.7
    // of the way from blue to red is about (0.7, 0, 0.3).
    EXPECT_EQ(p.NormalColor(), engine::Color(0, 0, 1, 1));
    const engine::Color expected = engine::Color::Lerp(engine::Color(0, 0, 1, 1), engine::Color::Red(), 0.7f);
    EXPECT_EQ(p.BoostedColor(), expected);
    p.SetActive(false);
    EXPECT_FALSE(p.Boosted()) << "stopping the ball ends its boost";
}

TEST_F(PlayerTest, SteeringTurnsTheRodFromTheDragAndDiesAwayAfterRelease) {
    auto ball = MakeBall(50.f, false);
    Player& p = *ball->player;
    // Without gravity the ball stays where it is, so no bounce or fall mixes with the steering.
    p.SetIsZeroGravity(true);
    engine::GameObject& rod = engine::GameObject::Create("Rod");
    p.SetRod(&rod.transform());
    auto heading = [&] { return rod.transform().eulerAngles().y; };
    auto& input = engine::CurrentInput().synthetic();
    RunFrames(1);

    input.PointerDown(100, 300);
    RunFrames(2);
    EXPECT_NEAR(heading(), 0.f, 1e-4) << "a press without movement never turns the level";
    // A move of 0.4 pixels is small enough that the cap on the sweep per frame plays no part, and
    // it must still turn the rod.
    input.PointerMove(100.4f, 300);  // less than the sweep limit of 1 pixel
    RunFrames(2);
    const float turned = heading();
    EXPECT_NE(turned, 0.f);
    input.PointerUp();
    RunFrames(1);
    const float afterRelease = heading();
    // The heading has to change once more after the release, and then stay within 0.05 degrees for
    // 60 frames. Together the two checks show a turn that fades rather than one that stops dead or
    // runs on.
    RunFrames(3);
    EXPECT_NE(heading(), afterRelease) << "the turn dies away over a few frames";
    const float settled = heading();
    RunFrames(60);
    EXPECT_NEAR(heading(), settled, 0.05f);
}

TEST_F(PlayerTest, AFastFlickTurnsTheTowerAboutAsFarAsASlowDragOfTheSameLength) {
    // The shipped steering: smoothing and the per-frame sweep cap of Scenes/Main.json.
    const PlayerSettings shipped = engine().Service<GameContent>().tuning().ball;
    engine::GameObject& go = engine::GameObject::Create("Ball");
    Player& player = go.AddComponent<Player>(shipped);
    player.SetIsZeroGravity(true);
    player.SetActiveFlag(true);
    engine::GameObject& rod = engine::GameObject::Create("Rod");
    player.SetRod(&rod.transform());
    auto& input = engine::CurrentInput().synthetic();
    // Drags 240 pixels to the right at the given speed and returns the heading reached. At 4
    // pixels a frame that takes 60 moves, at 80 just 3, so the total length is the same and only
    // the number of frames differs.
    auto turnFor = [&](float pixelsPerFrame) {
        rod.transform().SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
        float x = 100.f;
        input.PointerDown(x, 500.f);
        RunFrames(1);
        for (float moved = 0.f; moved < 240.f; moved += pixelsPerFrame) {
            // The last move is cut to what is left of the 240 pixels, so a speed that does not
            // divide 240 evenly would not make the drag longer.
            x += std::min(pixelsPerFrame, 240.f - moved);
            input.PointerMove(x, 500.f);
            RunFrames(1);
        }
        input.PointerUp();
        // The heading is read after the smoothing has run out. Read at the release, a fast flick
        // would still have most of its turn ahead of it.
        RunFrames(60);  // the turn dies away
        const engine::Vec3 forward = rod.transform().forward();
        // atan2 gives a signed heading between -180 and 180 degrees, which the comparison with -60
        // needs: a drag to the right turns the rod the negative way.
        return glm::degrees(std::atan2(forward.x, forward.z));
    };
    const float slow = turnFor(4.f);
    EXPECT_LT(slow, -60.f) << "a 240-pixel drag turns the tower well past a gap";
    for (const float speed : {12.f, 24.f, 40.f, 60.f, 80.f}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(speed)) + " pixels a frame");
        // The tolerance is 5 percent of the slow turn, so a slow turn of -100 degrees would allow
        // the fast ones -95 to -105. A cap that threw away the rest of a large move would fail
        // this at the higher speeds.
        EXPECT_NEAR(turnFor(speed), slow, std::abs(slow) * 0.05f);
    }
}

TEST_F(PlayerTest, PaintMarksArePooledAndTheOldestMovesToTheNewSpot) {
    auto ball = MakeBall(1.f, false);
    Player& p = *ball->player;
    const GameContent& content = engine().Service<GameContent>();
    // The ball was made without a level, so the mark's prefab and its images are handed over here;
    // the pool of marks is what this test is about.
    p._spatterRenderer = content.spatterPrefab();
    p._spatterImages = content.spatterImages();
    Surface(Layer::Platform);
    // Nobody plays: the ball bounces in place, a mark at every bounce.
    int bounces = 0;
    auto sub = p.Bounced.Subscribe([&](engine::Collider&) { ++bounces; });
    const auto marks = [&] { return engine().world().FindObjectsOfType<SpatterTile>(); };
    // About one bounce a second.
    ASSERT_TRUE(RunUntil([&] { return bounces == Player::MAX_SPATTER_COUNT; }, 60 * 60 * 5));
    EXPECT_EQ(marks().size(), static_cast<std::size_t>(Player::MAX_SPATTER_COUNT));
    const std::vector<SpatterTile*> first = marks();
    // By this bounce the full pool has been gone through twice more and a further 5 marks have
    // been moved, so the step from the last mark back to the first is covered too.
    ASSERT_TRUE(RunUntil([&] { return bounces == 3 * Player::MAX_SPATTER_COUNT + 5; }, 60 * 60 * 15));
    EXPECT_EQ(marks().size(), static_cast<std::size_t>(Player::MAX_SPATTER_COUNT)) << "the pool is full";
    // The same pointers in the same order mean that no mark was destroyed and replaced by a new
    // one.
    EXPECT_EQ(marks(), first) << "full, the pool reuses its marks";
    for (SpatterTile* mark : marks()) {
        // Marks lie 0.005 above the surface's top at 0, and a reused mark must get this height
        // again just like a new one.
        EXPECT_NEAR(mark->transform().position().y, 0.005f, 1e-3) << "every mark lies on the surface";
    }
}

TEST_F(PlayerTest, AStoredSkinMissingFromTheCatalogueIsNamedAndTheBallWearsTheFirstSkin) {
    // The id is stored before the level starts, because the ball gets its skin as the level is
    // built.
    PrefManager::SetString("SelectedSkin", "ghost");
    LevelManager& level = StartLevel(1);
    ASSERT_NE(level.Player()->MeshRenderer(), nullptr) << "the ball is visible";
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "The stored skin 'ghost'"));
    // The fallback must not overwrite the stored id. The player's choice would otherwise be lost
    // if the skin came back to the catalogue.
    EXPECT_EQ(PrefManager::GetString("SelectedSkin"), "ghost") << "the stored choice is kept";
}

// Adds a rod and a weightless ball to the base fixture, so that the heading of the rod is the one
// thing that changes. Headings are signed degrees, and a drag to the right makes them negative.
class SteeringTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        ball_ = MakeBall(50.f, false);
        ball_->player->SetIsZeroGravity(true);
        rod_ = &engine::GameObject::Create("Rod");
        ball_->player->SetRod(&rod_->transform());
        RunFrames(1);
    }
    Player& ball() { return *ball_->player; }
    float Heading() const {
        const engine::Vec3 f = rod_->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    /// Drags from (x, y) 60 window pixels to the right over 6 frames and lets go; the heading
    /// turned, degrees.
    float DragFrom(float x, float y) {
        // Turning the rod back to zero first makes the returned heading the turn of this drag
        // alone, whatever ran before it.
        rod_->transform().SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
        auto& input = engine::CurrentInput().synthetic();
        input.PointerDown(x, y);
        RunFrames(1);
        for (int i = 1; i <= 6; ++i) {
            // The moves go to x + 10, x + 20 and so on up to x + 60, one per frame, so that the
            // steering sees a drag and not a single jump.
            input.PointerMove(x + 10.f * static_cast<float>(i), y);
            RunFrames(1);
        }
        input.PointerUp();
        // These frames let the turn die away, so the result is the full turn and the next drag
        // starts from rest.
        RunFrames(30);
        return Heading();
    }
    /// A widget that catches the pointer over the left half of the window.
    void AddPanelOnTheLeft() {
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        canvas.AddComponent<engine::ui::RectTransform>();
        engine::GameObject& panel = engine::GameObject::Create("Panel", &canvas.transform());
        auto& rect = panel.AddComponent<engine::ui::RectTransform>();
        // The anchors span the left half of the width and the whole height, and with a size delta
        // of zero the panel fills exactly that area. Its right edge therefore lies at half the
        // window's width, on which the test's positions are based.
        rect.SetAnchors({0.f, 0.f}, {0.5f, 1.f});
        rect.SetSizeDelta({0.f, 0.f});
        panel.AddComponent<engine::ui::Image>();
    }

    std::unique_ptr<Ball> ball_;
    engine::GameObject* rod_ = nullptr;
};

TEST_F(SteeringTest, APressThatBeginsOnTheInterfaceDoesNotTurnTheTower) {
    AddPanelOnTheLeft();
    // One frame lets the new widgets take their places before the first press is tested against
    // them.
    RunFrames(1);
    const float half = static_cast<float>(engine::Screen::width()) * 0.5f;
    struct Case {
        const char* where;
        float x;
        bool turns;
    };
    // The place of the press decides, not the path of the drag. The last case begins 5 pixels
    // inside the panel and leaves it with the first move of 10 pixels, yet it must not turn the
    // tower.
    for (const Case c : {Case{"on the panel", half * 0.3f, false}, Case{"beside it", half * 1.2f, true},
                         Case{"on the panel's edge", half - 5.f, false}}) {
        SCOPED_TRACE(c.where);
        const float turned = DragFrom(c.x, 300.f);
        if (c.turns) {
            EXPECT_LT(turned, -1.f) << "a drag to the right turns the tower the negative way";
        } else {
            EXPECT_NEAR(turned, 0.f, 1e-3f);
        }
    }
}

TEST_F(SteeringTest, BlockedSteeringDropsTheDragUntilANewPress) {
    auto& input = engine::CurrentInput().synthetic();
    input.PointerDown(100.f, 300.f);
    RunFrames(1);
    input.PointerMove(130.f, 300.f);
    RunFrames(1);
    EXPECT_TRUE(ball().Turning());
    // Blocking comes in the middle of a drag with the pointer still down. Turning() is false at
    // once, although the smoothed turn may still run out over the next frames.
    ball().SetSteeringBlocked(true);
    EXPECT_FALSE(ball().Turning());
    input.PointerMove(160.f, 300.f);
    RunFrames(10);
    // The pointer has moved another 30 pixels by now. The ten frames let the earlier turn run out,
    // so any later change of heading would have to come from the dropped drag.
    const float stopped = Heading();
    RunFrames(30);
    EXPECT_NEAR(Heading(), stopped, 0.05f) << "the turn died away and the finger no longer steers";
    ball().SetSteeringBlocked(false);
    // Unblocking does not pick up the old press. The pointer moves 40 pixels further here, and
    // without the drop the tower would jump by what was missed in between.
    input.PointerMove(200.f, 300.f);
    RunFrames(5);
    EXPECT_NEAR(Heading(), stopped, 0.05f) << "the old press stays dropped";
    // The pointer has to go up first, since a new press is what makes steering start again.
    input.PointerUp();
    RunFrames(1);
    EXPECT_LT(DragFrom(100.f, 300.f), -1.f) << "a new press steers again";
}

TEST_F(SteeringTest, TheArrowAndLetterKeysTurnTheTowerLikeADrag) {
    auto& input = engine::CurrentInput().synthetic();
    struct Case {
        engine::Key key;
        float sign;  ///< Of the heading turned: right is the way a drag to the right turns it.
    };
    for (const Case c : {Case{engine::Key::Right, -1.f}, Case{engine::Key::D, -1.f},
                         Case{engine::Key::Left, 1.f}, Case{engine::Key::A, 1.f}}) {
        // Each key starts from heading zero, so the sign of the result belongs to that key and not
        // to the one before.
        rod_->transform().SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
        input.KeyDown(c.key);
        RunFrames(10);
        EXPECT_TRUE(ball().Turning());
        input.KeyUp(c.key);
        RunFrames(30);
        // Turning() ends after the key is released, once the 30 frames have passed, which leaves
        // the next case a ball that is no longer steered.
        EXPECT_FALSE(ball().Turning());
        // Multiplying by the expected sign lets one comparison serve both directions: Right at -30
        // degrees and Left at 30 would both give 30, above the required 10.
        EXPECT_GT(Heading() * c.sign, 10.f) << static_cast<int>(c.key);
    }
    // Both ways at once cancel out.
    rod_->transform().SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
    // Both keys go down before the next frame, so there is no frame in which one of them steers
    // alone and the heading can stay at zero.
    input.KeyDown(engine::Key::Left);
    input.KeyDown(engine::Key::Right);
    RunFrames(10);
    EXPECT_NEAR(Heading(), 0.f, 1e-3f);
}

TEST_F(SteeringTest, NothingTurnsWhileTheGameIsPausedAndTheDragDoesNotCarryOver) {
    auto& input = engine::CurrentInput().synthetic();
    input.PointerDown(100.f, 300.f);
    RunFrames(1);
    input.PointerMove(140.f, 300.f);
    RunFrames(1);
    engine().pause().SetPaused(engine::PauseReason::Player, true);
    // Read right after the pause is set, with the drag of 40 pixels possibly not yet fully turned.
    // Exact equality further down shows that the rest of that turn is held back as well.
    const float atPause = Heading();
    input.PointerMove(200.f, 300.f);
    RunFrames(20);
    EXPECT_EQ(Heading(), atPause);
    engine().pause().SetPaused(engine::PauseReason::Player, false);
    RunFrames(20);
    // Neither the rest of the old turn nor the 60 pixels moved during the pause may arrive
    // afterwards, though the pointer has been down the whole time. The comparison is exact, so
    // even a small leftover would show.
    EXPECT_EQ(Heading(), atPause) << "the finger still down from before the pause does not steer";
}

}  // namespace
