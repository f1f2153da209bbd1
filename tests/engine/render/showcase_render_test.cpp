// The showcase drawn in a real window (Xvfb or SDL's offscreen driver): the screenshot is not
// blank and the palette's colours appear where the scene puts them. Also the window's pause rules.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/showcase/showcase_scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/window_test.h"

namespace {

using engine::Color;
using engine::ShowcasePalette;
using engine::Vec2;
using engine::Vec3;

// Draws the showcase scene in a test window and reads the picture back. The scene is registered
// after the window services, and a test that wants it loads it by name, so the pause and event
// tests run without it.
class ShowcaseRenderTest : public testing_support::WindowTest<testing_support::HeadlessTest> {
  protected:
    void InstallServices(engine::Engine& e) override {
        WindowTest::InstallServices(e);
        engine::RegisterShowcaseScene(e);
    }

    /// Centre of a widget's rectangle in drawable pixels.
    Vec2 WidgetCentre(const std::string& name, Vec2 at = {0.5f, 0.5f}) {
        // `at` is a fraction of the rectangle with y pointing up: {0, 1} is the top left corner
        // and {1, 0} the bottom right. A missing widget fails the test and gives {0, 0}, so the
        // caller still runs on.
        engine::GameObject* go = engine().world().Find(name);
        EXPECT_NE(go, nullptr) << name;
        if (!go) return {};
        const auto* rt = go->GetComponent<engine::ui::RectTransform>();
        const auto* canvas = rt->canvas();
        // Canvas units times scale give screen points, and points times pixelScale give drawable
        // pixels. Canvas y goes up while image rows go down, hence the subtraction: height 600,
        // scale 2, y 100 and pixelScale 1 give row 400.
        const float scale = canvas->ScaleFactor(engine::Screen::width(), engine::Screen::height());
        const engine::Rect r = rt->worldRect();
        const float px = engine::Screen::pixelScale();
        return {(r.x + r.width * at.x) * scale * px,
                (static_cast<float>(engine::Screen::height()) - (r.y + r.height * at.y) * scale) * px};
    }
    // The largest difference in one channel, so a bound of 0.02 holds for red, green and blue
    // alike. Alpha is ignored.
    static float Distance(Color a, Color b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    /// Hue in degrees.
    static float Hue(Color c) {
        const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
        // A grey has no hue. Returning 0 here also keeps the divisions below from dividing by
        // zero.
        if (mx - mn < 1e-4f) return 0.f;
        float h;
        if (mx == c.r)
            h = std::fmod((c.g - c.b) / (mx - mn), 6.f);
        else if (mx == c.g)
            h = (c.b - c.r) / (mx - mn) + 2.f;
        else
            h = (c.r - c.g) / (mx - mn) + 4.f;
        // One step is a sixth of the circle: (1, 0.5, 0) gives 0.5, so 30 degrees. Reds with more
        // blue than green come out negative and are wrapped: (1, 0, 0.5) gives -30, so 330.
        h *= 60.f;
        return h < 0.f ? h + 360.f : h;
    }
    static float Saturation(Color c) {
        const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
        // Black has no largest channel to divide by and counts as unsaturated.
        return mx <= 0.f ? 0.f : (mx - mn) / mx;
    }
    /// A lit surface keeps its material's hue and stays saturated.
    static void ExpectLitColour(Color seen, Color material, const char* what) {
        // Hue is a circle, so the shorter way round counts: 350 and 10 differ by 340 one way and
        // by 20 the other.
        const float dh = std::abs(Hue(seen) - Hue(material));
        EXPECT_LT(std::min(dh, 360.f - dh), 14.f)
            << what << ": seen " << seen.r << "," << seen.g << "," << seen.b;
        // Hue() gives 0 for a grey, which would pass for a red material; the saturation bound
        // rules that out.
        EXPECT_GT(Saturation(seen), 0.45f) << what;
    }
};

TEST_F(ShowcaseRenderTest, ShowcaseDrawsItsColoursWhereItPutsThem) {
    engine().scenes().LoadScene("showcase");
    RunFrames(30);
    const testing_support::Screenshot img = TakeScreenshot("showcase");
    ASSERT_GT(img.w, 0);
    EXPECT_EQ(img.w, static_cast<int>(std::lround(static_cast<float>(engine::Screen::width()) *
                                                  engine::Screen::pixelScale())));

    // Not blank: plenty of distinct colours.
    std::vector<std::uint32_t> colours;
    // Samples every seventh pixel both ways and keeps five bits per channel, so close shades count
    // as one: 200 and 207 both become 25. Gradient noise alone thus adds few colours.
    for (int y = 0; y < img.h; y += 7) {
        for (int x = 0; x < img.w; x += 7) {
            const std::uint8_t* p = &img.px[(static_cast<std::size_t>(y) * img.w + x) * 4];
            colours.push_back((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    }
    // std::unique drops only neighbouring duplicates, so the list has to be sorted first.
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    EXPECT_GT(colours.size(), 60u);

    // The sky gradient in the top corners, lighter blue above the pink below.
    const Color topLeft = img.At(4, 4), bottomLeft = img.At(4, img.h - 4);
    EXPECT_LT(Distance(topLeft, ShowcasePalette::kSkyTop), 0.08f);
    EXPECT_GT(bottomLeft.r, topLeft.r);
    EXPECT_LT(bottomLeft.b, topLeft.b + 0.01f);

    // The tile the ball lands on, in front of the rod, is a platform tile; the enemy material
    // shows on the top stage's side; the rod is near white.
    const engine::Camera* camera = engine::Camera::main();
    // Fatal, because the projection below dereferences the camera.
    ASSERT_NE(camera, nullptr);
    // The image size is passed as the viewport, so the result indexes the screenshot's pixels
    // directly, without the pixelScale step and y flip that WidgetCentre needs.
    auto project = [&](Vec3 world) {
        const Vec3 s =
            camera->WorldToScreenPoint(world, static_cast<float>(img.w), static_cast<float>(img.h));
        return img.At(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    ExpectLitColour(project({0.75f, 0.18f, -1.75f}), ShowcasePalette::kPlatform, "platform tile");
    // The top stage's enemy tile points along +x: the right-hand side seen from the camera.
    ExpectLitColour(project({1.6f, 0.18f, 0.f}), ShowcasePalette::kEnemy, "enemy tile");
    const Color rod = project({0.f, -1.2f, -0.5f});
    EXPECT_GT(std::min({rod.r, rod.g, rod.b}), 0.6f) << "rod";
    // The ball's position is read after the screenshot, but no frame runs in between, so it still
    // matches the picture.
    ExpectLitColour(project(engine().world().Find("Ball")->transform().position()), ShowcasePalette::kBall,
                    "ball");

    // Interface: the button's fill beside its label, the slider's fill and its unfilled track,
    // the radial ring filled clockwise from 12 o'clock, the white title.
    const Vec2 button = WidgetCentre("Play Button", {0.15f, 0.5f});
    EXPECT_LT(Distance(img.At(int(button.x), int(button.y)), ShowcasePalette::kButton), 0.02f);
    // Half of kProgress is the middle of the filled part whatever the progress is. The unfilled
    // sample at 0.9 needs kProgress to stay below that.
    const Vec2 filled = WidgetCentre("Progress", {ShowcasePalette::kProgress * 0.5f, 0.5f});
    EXPECT_LT(Distance(img.At(int(filled.x), int(filled.y)), ShowcasePalette::kProgressFill), 0.02f);
    const Vec2 unfilled = WidgetCentre("Progress", {0.9f, 0.5f});
    EXPECT_GT(Distance(img.At(int(unfilled.x), int(unfilled.y)), ShowcasePalette::kProgressFill), 0.2f);
    // On a square widget this point is 45 degrees past 12 o'clock, an eighth of the sweep. {0.3,
    // 0.8} lies about 34 degrees before 12 o'clock, near 0.906 of the sweep. Both are about 0.35
    // widths from the centre, so they must fall on the ring's band.
    const Vec2 ringFilled = WidgetCentre("Ring", {0.75f, 0.75f});  // upper right: early in the sweep
    EXPECT_LT(Distance(img.At(int(ringFilled.x), int(ringFilled.y)), ShowcasePalette::kRing), 0.02f);
    const Vec2 ringEmpty = WidgetCentre("Ring", {0.3f, 0.8f});  // upper left: the last tenth, unfilled
    EXPECT_GT(Distance(img.At(int(ringEmpty.x), int(ringEmpty.y)), ShowcasePalette::kRing), 0.2f);
    int white = 0;
    // t0 is the title's top left and t1 its bottom right in image rows, so both loops count
    // upwards.
    const Vec2 t0 = WidgetCentre("Title", {0.f, 1.f}), t1 = WidgetCentre("Title", {1.f, 0.f});
    for (int y = int(t0.y); y < int(t1.y); ++y) {
        for (int x = int(t0.x); x < int(t1.x); ++x)
            white += Distance(img.At(x, y), ShowcasePalette::kText) < 0.03f;
    }
    EXPECT_GT(white, 500) << "the title's glyphs";

    const auto& stats = renderer_->lastFrameStats();
    EXPECT_GT(stats.triangles, 1000);
    EXPECT_LT(stats.drawCalls, 30) << "tiles are instanced, the interface batched";
}

TEST_F(ShowcaseRenderTest, LosingFocusPausesOnlyAWindowThatHadItAndMinimisingAlwaysDoes) {
    // Records every change of the pause state, so a repeated or missing notification shows up in
    // the final comparison.
    std::vector<bool> changes;
    auto sub = engine().pause().changed.Subscribe([&](bool paused) { changes.push_back(paused); });
    auto send = [&](std::uint8_t what) {
        // Handed straight to the renderer, without SDL's event queue or the input system.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        renderer_->HandleEvent(e);
    };
    // A value other than 1, so that restoring the old scale can be told from resetting it to the
    // default.
    engine::Time::SetTimeScale(0.5f);
    send(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(engine::Application::isPaused()) << "never had focus: keeps running";
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);

    send(SDL_WINDOWEVENT_FOCUS_GAINED);
    send(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(engine::Application::isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    send(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.5f) << "the time scale from before the pause";

    send(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(engine::Application::isPaused());
    EXPECT_TRUE(engine().pause().pausedFor(engine::PauseReason::Window));
    const std::uint64_t drawn = renderer_->framesDrawn();
    // The engine's frames still run here; it is the renderer's counter that must stand still.
    RunFrames(3);
    EXPECT_EQ(renderer_->framesDrawn(), drawn) << "nothing is drawn while minimised";
    send(SDL_WINDOWEVENT_RESTORED);
    send(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(engine::Application::isPaused());
    RunFrames(1);
    EXPECT_EQ(renderer_->framesDrawn(), drawn + 1);
    // The first focus loss adds nothing. The second and its regain give true, false; minimising
    // gives true, and restoring plus regaining focus give a single false.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

// Follows the full route: events pushed on SDL's queue are picked up during a frame and change the
// pause state.
TEST_F(ShowcaseRenderTest, WindowEventsReachTheRendererThroughTheInputSystem) {
    engine::InstallInput(engine());
    RunFrames(1);
    auto push = [&](std::uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        // The queued event carries the window's own id, as a real one does; the direct calls in
        // the test above leave it 0.
        e.window.windowID = renderer_->window().id();
        SDL_PushEvent(&e);
    };
    // Both events are queued before one frame runs, so that single frame has to handle the two of
    // them in order.
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    push(SDL_WINDOWEVENT_MINIMIZED);
    RunFrames(1);
    EXPECT_TRUE(engine::Application::isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    push(SDL_WINDOWEVENT_RESTORED);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    RunFrames(1);
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(ShowcaseRenderTest, ScreenshotBeforeAnyFrameFailsWithAMessage) {
    // This has to stay first: the call below draws frames, after which this error can no longer be
    // provoked.
    EXPECT_FALSE(renderer_->SaveScreenshot(dataDir() / "none.png"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "no frame has been drawn"));
    // Runs the two frames itself, as the frame count below confirms, and creates the missing
    // "deep" folder.
    EXPECT_TRUE(engine::RenderFramesAndSaveScreenshot(engine(), 2, dataDir() / "deep" / "two.png"));
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "deep" / "two.png"));
    EXPECT_EQ(engine::Time::frameCount(), 2u);
    // No folder can be made under /proc, even by root. A frame exists by now, so the failure comes
    // from the path.
    EXPECT_FALSE(renderer_->SaveScreenshot("/proc/forbidden/shot.png"));
    // Returns the path it wrote, or an empty one on failure.
    const auto written = renderer_->SaveScreenshotToDataDir();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.parent_path(), dataDir() / "screenshots");
    EXPECT_TRUE(std::filesystem::exists(written));
}

}  // namespace
