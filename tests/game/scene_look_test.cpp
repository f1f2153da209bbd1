// The game scene as the player sees it: the boost that burns and smashes, the camera at any window
// shape, the first frame, and (in a real window) the ball kept apart from the rod and the end
// disc in every theme, measured on screenshots.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/gameplay/camera_follower.h"
#include "game/gameplay/layers.h"
#include "game/skins/theme.h"
#include "tests/game/game_fixture.h"
#include "tests/game/theme_names.h"
#include "tests/support/colour_contrast.h"
#include "tests/support/window_test.h"

namespace {

using engine::Color;
using engine::Vec3;

class SceneLookTest : public GameTest {
  protected:
    /// A particle system of the level scene by its object's name, switched on or not.
    static engine::ParticleSystem& Effect(const std::string& name) {
        for (const char* root : {"Ball", "SmashShards"}) {
            engine::GameObject* go = engine::Engine::Get().world().Find(root);
            if (!go) continue;
            for (auto* system : go->GetComponentsInChildren<engine::ParticleSystem>(true)) {
                if (system->gameObject().name() == name) return *system;
            }
        }
        throw std::runtime_error("no particle system " + name);
    }
};

TEST_F(SceneLookTest, ABoostedBallBurnsAndItsSmashThrowsShardsSoundsAndShakesTheCamera) {
    LevelManager& level = StartLevel(1);
    Player& ball = *level.Player();
    engine::ParticleSystem& flame = Effect("BoostFlame");
    engine::ParticleSystem& shards = Effect("SmashShards");
    engine::Camera& camera = *engine::Camera::main();
    auto& follower = *camera.gameObject().GetComponent<CameraFollower>();
    EXPECT_FALSE(flame.gameObject().activeInHierarchy());
    EXPECT_NE(ball.SmashClip(), nullptr) << "the baked smash sound is loaded";

    ball.SetBoosted(true);
    EXPECT_TRUE(flame.isPlaying()) << "switched on is burning";
    RunFrames(6);
    EXPECT_GT(flame.particleCount(), 10u);
    EXPECT_EQ(shards.particleCount(), 0u);

    // Falls onto the start stage: a boosted bounce smashes it.
    int bounces = 0;
    int voicesBefore = 0, voicesAfter = 0;
    auto sub = ball.Bounced.Subscribe([&](engine::Collider&) {
        ++bounces;
        voicesAfter = engine::AudioSystem::Current()->activeVoiceCount();
    });
    ASSERT_TRUE(RunUntil(
        [&] {
            if (bounces == 0) voicesBefore = engine::AudioSystem::Current()->activeVoiceCount();
            return bounces > 0;
        },
        240));
    EXPECT_GE(voicesAfter, voicesBefore + 2) << "the jump and the smash sounds";
    EXPECT_FALSE(ball.Boosted());
    EXPECT_FALSE(flame.gameObject().activeInHierarchy());
    EXPECT_GT(shards.particleCount(), 20u) << "shards fly from the hit";
    EXPECT_TRUE(follower.Shaking());
    EXPECT_GT(glm::length(camera.viewOffset()), 0.f);
    const Vec3 cameraAt = camera.transform().position();
    RunFrames(30);
    EXPECT_FALSE(follower.Shaking());
    EXPECT_EQ(camera.viewOffset(), Vec3(0.f)) << "the shake dies away";
    EXPECT_LT(camera.transform().position().y, cameraAt.y + 1e-3f) << "the follow is not disturbed";
}

TEST_F(SceneLookTest, NarrowWindowsKeepTheRingsInViewAndTheFirstSceneHasACameraAndBackground) {
    engine().scenes().LoadScene("Start");
    RunFrames(1);
    ASSERT_NE(engine::Camera::main(), nullptr) << "the first frame is not drawn without a camera";
    const auto* sky = engine().world().Find("Background")->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sky->fillsView());
    EXPECT_NE(sky->sprite(), nullptr);

    LevelManager& level = StartLevel(1);
    const engine::Camera& camera = *engine::Camera::main();
    const MainSceneTuning& t = engine().Service<GameContent>().tuning();
    EXPECT_NEAR(camera.FieldOfViewFor(540.f / 960.f), t.cameraFieldOfView, 1e-4f)
        << "the phone's shape keeps the designed view";
    // Both sides of the stage below the ball stay inside the window, however narrow.
    const float y = level.CurrentStage()->transform().position().y;
    for (const auto& [w, h] : {std::pair{540.f, 960.f}, std::pair{300.f, 900.f}, std::pair{360.f, 1280.f}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h)));
        for (const float x : {-t.ring.outerRadius, t.ring.outerRadius}) {
            const Vec3 edge = camera.WorldToScreenPoint({x, y, 0.f}, w, h);
            EXPECT_GE(edge.x, 0.f);
            EXPECT_LE(edge.x, w);
        }
    }
}

// --- In a real window --------------------------------------------------------------------------

using testing_support::ContrastRatio;

/// CIE76 colour difference (Euclidean distance in CIELAB, D65 white).
float DeltaE(Color a, Color b) {
    auto lab = [](Color c) {
        auto linear = [](float v) { return static_cast<float>(testing_support::LinearChannel(v)); };
        const float r = linear(c.r), g = linear(c.g), bl = linear(c.b);
        const float x = (0.4124f * r + 0.3576f * g + 0.1805f * bl) / 0.95047f;
        const float y = 0.2126f * r + 0.7152f * g + 0.0722f * bl;
        const float z = (0.0193f * r + 0.1192f * g + 0.9505f * bl) / 1.08883f;
        auto f = [](float v) { return v > 0.008856f ? std::cbrt(v) : 7.787f * v + 16.f / 116.f; };
        return Vec3(116.f * f(y) - 16.f, 500.f * (f(x) - f(y)), 200.f * (f(y) - f(z)));
    };
    return glm::distance(lab(a), lab(b));
}

class GameWindowTest : public testing_support::WindowTest<SceneLookTest> {
  protected:
    using Image = testing_support::Screenshot;

    /// The ball on screen: centre and radius in drawable pixels.
    struct Disc {
        float x, y, r;
    };
    Disc BallOnScreen(const Image& img) {
        const engine::Camera& camera = *engine::Camera::main();
        const Player& ball = *LevelManager::Instance()->Player();
        const Vec3 centre = ball.transform().position();
        const auto w = static_cast<float>(img.w), h = static_cast<float>(img.h);
        const Vec3 c = camera.WorldToScreenPoint(centre, w, h);
        const Vec3 side =
            camera.WorldToScreenPoint(centre + camera.transform().right() * ball.settings().size, w, h);
        return {c.x, c.y, side.x - c.x};
    }

    /// Places the stopped ball at `y` with the camera where the follow keeps it, and draws a frame.
    void ShowBallAt(float y, bool keepTrail = false) {
        Player& ball = *LevelManager::Instance()->Player();
        Vec3 p = ball.transform().position();
        p.y = y;
        ball.transform().SetPosition(p);
        const MainSceneTuning& t = engine().Service<GameContent>().tuning();
        engine::Transform& camera = engine::Camera::main()->transform();
        Vec3 c = camera.position();
        c.y = y + t.cameraHeight;
        camera.SetPosition(c);
        auto& follower = *camera.gameObject().GetComponent<CameraFollower>();
        follower.Following = false;
        // A jump across the column is no path to draw a ribbon along.
        if (!keepTrail) ball.gameObject().GetComponentInChildren<engine::TrailRenderer>()->Clear();
        RunFrames(1);
    }
};

/// The ball's look in one theme (the parameter, its name).
class BallLookWindowTest : public GameWindowTest, public testing::WithParamInterface<std::string> {};

TEST_P(BallLookWindowTest, TheBallStandsOutFromTheRodAndTheEndDisc) {
    ASSERT_FALSE(GetParam().empty()) << "the themes could not be read from Themes.json";
    // A copy: the theme gets an engine of its own, and the content goes with the old one.
    const std::vector<Theme> themes = engine().Service<GameContent>().themes().Themes();
    const auto found =
        std::find_if(themes.begin(), themes.end(), [](const Theme& t) { return t.name == GetParam(); });
    ASSERT_NE(found, themes.end()) << "no theme \"" << GetParam() << "\"";
    const float outlineWidth = engine().Service<GameContent>().tuning().ballOutlineWidth;
    ASSERT_GT(outlineWidth, 0.f);
    std::printf("%-15s %28s %28s %34s\n", "theme", "ball vs rod: dE  ratio", "ball vs disc: dE  ratio",
                "rim vs ball / rod / disc ratio");
    {
        const Theme theme = *found;
        SCOPED_TRACE(theme.name);
        RestartEngine();
        LevelManager& level = StartLevel(1);
        ASSERT_TRUE(RunUntilFadeHidden()) << "the level is measured once the fade has uncovered it";
        level.SetTheme(theme);
        Freeze(level);
        // The end point is coloured like the ball when the level is built.
        for (auto* renderer : level.Creator()->EndPoint()->GetComponentsInChildren<engine::MeshRenderer>())
            renderer->material().SetColor(theme.ballColor);

        // In front of the rod, above the start stage.
        const float startY = level.Player()->transform().position().y;
        ShowBallAt(startY);
        Image img = TakeScreenshot(theme.name + " rod");
        ASSERT_GT(img.w, 0);
        Disc d = BallOnScreen(img);
        const float rimPx = d.r * outlineWidth / level.Player()->settings().size;
        const Color ballColour = img.Mean(static_cast<int>(d.x), static_cast<int>(d.y));
        // Sideways only: the trail hangs below the ball.
        const int ry = static_cast<int>(d.y);
        const Color rim = img.Mean(static_cast<int>(d.x - d.r - rimPx * 0.5f), ry, 0);
        const Color rimRight = img.Mean(static_cast<int>(d.x + d.r + rimPx * 0.5f), ry, 0);
        const Color rod = img.Mean(static_cast<int>(d.x + d.r + rimPx + 8.f), ry);

        // Resting on the end disc, which takes the ball's own colour.
        const engine::GameObject& end = *level.Creator()->EndPoint();
        const auto hit = engine::Physics::Raycast(
            Vec3(0.f, end.transform().position().y + 2.f, level.Player()->transform().position().z),
            engine::kDown, 4.f, 1 << Layer::EndPoint);
        ASSERT_TRUE(hit.has_value());
        ShowBallAt(hit->point.y + level.Player()->settings().size);
        img = TakeScreenshot(theme.name + " disc");
        d = BallOnScreen(img);
        const Color onDiscBall = img.Mean(static_cast<int>(d.x), static_cast<int>(d.y));
        const Color discRim = img.Mean(static_cast<int>(d.x - d.r - rimPx * 0.5f), static_cast<int>(d.y), 0);
        const Color disc = img.Mean(static_cast<int>(d.x), static_cast<int>(d.y + d.r + rimPx + 10.f));

        std::printf("%-15s %20.1f %6.2f %21.1f %6.2f %18.2f / %4.2f / %4.2f\n", theme.name.c_str(),
                    DeltaE(ballColour, rod), ContrastRatio(ballColour, rod), DeltaE(onDiscBall, disc),
                    ContrastRatio(onDiscBall, disc), ContrastRatio(rim, ballColour), ContrastRatio(rim, rod),
                    ContrastRatio(discRim, disc));
        // The ball's own edge is a 3:1 contrast (what is asked of non-text shapes) against its rim,
        // and the rim or the ball itself stands 3:1 off what lies behind.
        EXPECT_GE(ContrastRatio(rim, ballColour), 3.f);
        EXPECT_GE(ContrastRatio(rimRight, ballColour), 3.f);
        EXPECT_GE(std::max(ContrastRatio(rim, rod), ContrastRatio(ballColour, rod)), 3.f);
        EXPECT_GE(ContrastRatio(discRim, onDiscBall), 3.f);
        EXPECT_GE(std::max(ContrastRatio(discRim, disc), ContrastRatio(onDiscBall, disc)), 3.f);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTheme, BallLookWindowTest, testing::ValuesIn(testing_support::ThemeNames()),
                         [](const testing::TestParamInfo<std::string>& theme) {
                             return testing_support::ThemeTestName(theme.param);
                         });

TEST_F(GameWindowTest, TheFirstFrameShowsTheBackgroundAndABoostedBallItsFlame) {
    engine().scenes().LoadScene("Start");
    RunFrames(1);
    Image img = TakeScreenshot("first frame");
    ASSERT_GT(img.w, 0);
    const Theme& first = engine().Service<GameContent>().themes().Themes().front();
    ASSERT_NE(first.background, nullptr);
    const Color top = first.background->GetPixel(0, 0);
    const Color seen = img.At(4, 4);
    EXPECT_NEAR(seen.r, top.r, 0.03f);
    EXPECT_NEAR(seen.g, top.g, 0.03f);
    EXPECT_NEAR(seen.b, top.b, 0.03f);

    LevelManager& level = StartLevel(1);
    ASSERT_TRUE(RunUntilFadeHidden());
    Player& ball = Freeze(level);
    ball.SetBoosted(true);
    // Drawn frames with the ball falling, as it burns in play: the flame trails above it.
    for (int i = 0; i < 12; ++i)
        ShowBallAt(ball.transform().position().y - 0.15f, true);
    img = TakeScreenshot("boosted");
    const Disc d = BallOnScreen(img);
    int flame = 0;
    for (int y = static_cast<int>(d.y - 6.f * d.r); y < static_cast<int>(d.y - d.r); ++y) {
        for (int x = static_cast<int>(d.x - 2.f * d.r); x < static_cast<int>(d.x + 2.f * d.r); ++x) {
            const Color c = img.At(x, y);
            flame += c.r > 0.86f && c.g > 0.47f && c.b < 0.75f && c.r - c.b > 0.3f && c.g - c.b > 0.15f;
        }
    }
    std::printf("flame pixels above the boosted ball: %d\n", flame);
    EXPECT_GT(flame, 200);
}

}  // namespace
