// Cost of one frame of drawing: 1,000 ring tiles in three shared materials under a rod, a ball
// with trail and particles, and a full interface canvas (HUD, a 3×4 grid of skin tiles, buttons).
// BuildFrame is the CPU work alone (collect, cull, batch, lay out the interface, no GL);
// BuildAndSubmitFrame adds the GL submission and the swap in a real window (SDL's offscreen
// driver or Xvfb; skipped when none can be opened). Counters: draw calls, triangles, instances.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ring_segment_geometry.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/text_cache.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Stages sit 2.4 apart going down, so stage 0 is at y = 0 and stage 99 at y = -237.6. The rod and
// the far camera are placed from this count too, so a new value moves them with the column.
constexpr int kStages = 100;
constexpr int kTilesPerStage = 10;  // 1,000 tiles

/// `allVisible`: the camera backs off until the whole column is in view; otherwise it frames the
/// top stages as the game does and culling drops the rest.
void BuildLevel(bool allVisible) {
    // The order matters, because the tile loop picks by index: 0 for Platform, 1 for Enemy, 2 for
    // Rod.
    const std::shared_ptr<engine::Material> materials[3] = {
        engine::Material::Create("Platform", {1.f, 0.8f, 0.2f, 1.f}),
        engine::Material::Create("Enemy", {0.94f, 0.2f, 0.32f, 1.f}),
        engine::Material::Create("Rod", {0.96f, 0.96f, 1.f, 1.f})};
    // One mesh serves all the tiles. Its arc of 34 degrees against the 36 degrees between
    // neighbours leaves a gap of 2.
    const auto tile = engine::Mesh::RingSegment({0.5f, 2.1f, 0.35f, 34.f});
    GameObject& level = GameObject::Create("Level");
    for (int s = 0; s < kStages; ++s) {
        GameObject& stage = GameObject::Create("Stage", &level.transform());
        stage.transform().SetLocalPosition({0.f, -2.4f * static_cast<float>(s), 0.f});
        stage.transform().SetLocalEulerAngles({0.f, 17.f * static_cast<float>(s), 0.f});
        for (int t = 0; t < kTilesPerStage; ++t) {
            GameObject& go = GameObject::Create("Tile", &stage.transform());
            go.transform().SetLocalEulerAngles({0.f, 36.f * static_cast<float>(t), 0.f});
            auto& r = go.AddComponent<engine::MeshRenderer>();
            r.SetMesh(tile);
            // The Enemy test comes first and wins where both match. On stage 0, tiles 0, 3, 6 and
            // 9 get Enemy, tile 5 gets Rod and the rest Platform; on stage 1 the Enemy tiles move
            // to 2, 5 and 8, and tile 0 becomes Rod.
            r.SetSharedMaterial(materials[(s + t) % 3 == 0 ? 1 : (t % 5 == 0 ? 2 : 0)]);
        }
    }
    GameObject& rod = GameObject::Create("Rod", &level.transform());
    rod.transform().SetLocalScale({1.f, 1.2f * kStages, 1.f});
    // With 100 stages this is y = -120, close to the middle of the column (-118.8).
    rod.transform().SetLocalPosition({0.f, -1.2f * kStages, 0.f});
    auto& rodRenderer = rod.AddComponent<engine::MeshRenderer>();
    rodRenderer.SetMesh(engine::Mesh::Cylinder(48));
    rodRenderer.SetSharedMaterial(materials[2]);

    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({0.f, 0.5f, -1.45f});
    ball.transform().SetLocalScale(Vec3(0.56f));
    auto& ballRenderer = ball.AddComponent<engine::MeshRenderer>();
    ballRenderer.SetMesh(engine::Mesh::Sphere(24, 32));
    ballRenderer.material().SetColor({0.22f, 0.52f, 1.f, 1.f});
    auto& trail = ball.AddComponent<engine::TrailRenderer>();
    trail.SetTime(10.f);
    auto& particles = ball.AddComponent<engine::ParticleSystem>();
    particles.mutableSettings().burstCount = 24;
    // Far longer than the few frames run before measuring, so the burst's particles are not lost
    // to age by then.
    particles.mutableSettings().lifetime = 100.f;
    particles.Play();

    GameObject& cam = GameObject::Create("Camera");
    cam.SetTag("MainCamera");
    if (allVisible) {
        // Level with the rod's centre and 260 back, the ends of the column lie about 25 degrees
        // above and below the view axis. More stages widen that angle, so the distance has to grow
        // with kStages.
        cam.transform().SetPosition({0.f, -1.2f * kStages, -260.f});
    } else {
        cam.transform().SetPosition({0.f, 3.6f, -9.5f});
        cam.transform().SetEulerAngles({17.f, 0.f, 0.f});
    }
    cam.AddComponent<engine::Camera>();
}

// Returns the new object so that callers can chain AddComponent onto it or use its transform as
// the parent of further widgets.
GameObject& Widget(const std::string& name, engine::Transform& parent, Vec2 anchor, Vec2 position,
                   Vec2 size) {
    GameObject& go = GameObject::Create(name, &parent);
    auto& rt = engine::ui::EnsureRectTransform(go);
    // Both anchors are the same point, so the rectangle does not stretch with its parent and the
    // size delta is its full size.
    rt.SetAnchors(anchor, anchor);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return go;
}

void Label(engine::Transform& parent, Vec2 anchor, Vec2 position, Vec2 size, std::string text, int fontSize) {
    auto& t = Widget("Text", parent, anchor, position, size).AddComponent<engine::ui::Text>();
    t.SetText(std::move(text));
    t.fontSize = fontSize;
}

/// HUD, a panel with a 3×4 grid of skin tiles (picture, lock, caption) and two buttons: 66 graphics.
void BuildCanvas() {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    engine::Transform& root = canvas.transform();
    // The radius of 50 is half the height of 100, which makes both ends half circles. This sprite
    // and the disc are created once and shared by the widgets below.
    const auto pill = engine::Sprite::RoundedRect("Pill", 300, 100, 50);
    const auto disc = engine::Sprite::Disc("Disc", 96);

    Label(root, {0.5f, 1.f}, {0.f, -150.f}, {1000.f, 150.f}, "RINGFALL", 118);
    Label(root, {0.5f, 1.f}, {0.f, -430.f}, {600.f, 200.f}, "128", 170);
    GameObject& bar = Widget("Progress", root, {0.5f, 1.f}, {0.f, -290.f}, {560.f, 44.f});
    bar.AddComponent<engine::ui::Image>().SetSprite(pill);
    auto& fill = Widget("Fill", bar.transform(), {0.5f, 0.5f}, {0.f, 0.f}, {560.f, 44.f})
                     .AddComponent<engine::ui::Image>();
    fill.SetSprite(pill);
    auto& slider = bar.AddComponent<engine::ui::Slider>();
    // The slider sits on the bar while the image it fills is the bar's child, so the child has to
    // be built first.
    slider.SetFillImage(&fill);
    slider.SetValue(0.6f);
    for (int side = 0; side < 2; ++side) {
        // The bar reaches 280 to either side of its centre; a disc 96 wide centred at 330 begins
        // at 282, just clear of it.
        GameObject& d = Widget("Level", root, {0.5f, 1.f}, {side ? 330.f : -330.f, -290.f}, {96.f, 96.f});
        d.AddComponent<engine::ui::Image>().SetSprite(disc);
        Label(d.transform(), {0.5f, 0.5f}, {0.f, 0.f}, {96.f, 96.f}, side ? "4" : "3", 52);
    }

    GameObject& panel = Widget("Skins", root, {0.5f, 0.5f}, {0.f, -100.f}, {960.f, 1200.f});
    panel.AddComponent<engine::ui::Image>().SetColor({0.f, 0.f, 0.f, 0.4f});
    for (int i = 0; i < 12; ++i) {
        const int row = i / 3, column = i % 3;
        // Offsets are from the panel's centre: tile 0 lands at (-300, 420) and tile 11, in row 3
        // and column 2, at (300, -420). Tiles of 260 by 240 on steps of 300 and 280 leave gaps of
        // 40 both ways.
        const Vec2 at{-300.f + 300.f * static_cast<float>(column), 420.f - 280.f * static_cast<float>(row)};
        GameObject& tileObject = Widget("Skin", panel.transform(), {0.5f, 0.5f}, at, {260.f, 240.f});
        tileObject.AddComponent<engine::ui::Image>().SetSprite(pill);
        tileObject.AddComponent<engine::ui::Button>();
        Widget("Icon", tileObject.transform(), {0.5f, 0.5f}, {0.f, 20.f}, {120.f, 120.f})
            .AddComponent<engine::ui::Image>()
            .SetSprite(disc);
        Widget("Lock", tileObject.transform(), {1.f, 1.f}, {-30.f, -30.f}, {40.f, 40.f})
            .AddComponent<engine::ui::Image>();
        // The captions run from "Level 0" to "Level 55", twelve different strings, so no caption
        // can stand in for another in the text work.
        Label(tileObject.transform(), {0.5f, 0.f}, {0.f, 30.f}, {240.f, 50.f},
              "Level " + std::to_string(i * 5), 36);
    }
    for (int b = 0; b < 2; ++b) {
        GameObject& button = Widget("Button", root, {0.5f, 0.f}, {b ? 200.f : -200.f, 200.f}, {360.f, 140.f});
        button.AddComponent<engine::ui::Image>().SetSprite(pill);
        button.AddComponent<engine::ui::Button>();
        Label(button.transform(), {0.5f, 0.5f}, {0.f, 0.f}, {360.f, 140.f}, b ? "CONTINUE" : "RESTART", 56);
    }
}

// Takes the figures of a single frame, not a sum or mean over the iterations.
void Report(benchmark::State& state, const engine::FrameStats& stats) {
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["instances"] = stats.meshInstances;
}

void BM_BuildFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    // Must exist before BuildLevel and BuildCanvas, whose GameObject::Create calls are handed no
    // engine.
    engine::Engine engine;
    BuildLevel(state.range(0) != 0);
    BuildCanvas();
    engine.Frame();
    // Builder, text cache and frame live outside the loop, so iterations after the first reuse
    // what they hold.
    engine::FrameBuilder builder;
    engine::TextCache text;
    engine::RenderFrame frame;
    const engine::OverlayDrawer overlay = engine::ui::CollectDrawItems;
    for (auto _ : state) {
        // Only the build is repeated; the engine runs no frame in the loop, so the scene stands
        // still and each pass gets the same input.
        builder.Build(540, 960, 540, 960, &overlay, &text, frame);
        benchmark::DoNotOptimize(frame.stats);
    }
    Report(state, frame.stats);
}
BENCHMARK(BM_BuildFrame)->ArgName("all_visible")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BuildAndSubmitFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::EngineConfig config;
    config.headless = false;
    engine::Engine engine(config);
    engine::RenderSystem* renderer = nullptr;
    try {
        engine::WindowSettings window;
        // With vsync on, the swap could wait for the display, and at 60 Hz the time would read
        // about 16.7 ms whatever the drawing cost.
        window.vsync = false;
        renderer = &engine::InstallWindowAndRenderer(engine, window);
    } catch (const std::exception& e) {
        // Returns before the timing loop, since renderer is still null here.
        state.SkipWithError(e.what());
        return;
    }
    BuildLevel(state.range(0) != 0);
    BuildCanvas();
    // Render takes no overlay argument, unlike FrameBuilder::Build in BM_BuildFrame, so the
    // interface is installed before the first Render.
    engine::ui::InstallUi();
    for (int i = 0; i < 3; ++i)
        renderer->Render();  // uploads and text out of the way
    for (auto _ : state)
        renderer->Render();
    Report(state, renderer->lastFrameStats());
}
BENCHMARK(BM_BuildAndSubmitFrame)->ArgName("all_visible")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
