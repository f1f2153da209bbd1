/*
 * Registers a scene, "showcase", that is built entirely in code: camera and sky, a tower of ring
 * stages, a bouncing ball and a sample interface. The builder reads the look settings first and
 * hands them to the camera and ball builders; beyond that the builders share only the palette and
 * the constants below. Once the scene runs, ShowcaseBounce moves the ball and fires its particles,
 * and the Play button advances the progress bar.
 */
#include "engine/showcase/showcase_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/ring_segment_geometry.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

using P = ShowcasePalette;

constexpr float kStageSpacing = 2.4f;  // world units between stages
// Half of this, 0.175, is taken as the height of the top stage's upper face; the ball, the burst
// and the paint mark are all placed from it.
constexpr float kTileHeight = 0.35f;
constexpr float kBallRadius = 0.28f;
constexpr float kBallRadiusOnRing = 1.45f;  // distance of the ball from the rod axis

/// What the showcase borrows from the game scene's data ("Scenes/Main"), so that it draws the
/// effects play draws; the values here serve when that file cannot be read.
struct SceneLook {
    ParticleSettings jump;
    float backgroundDistance = 60.f;  ///< In front of the camera, world units.
};

SceneLook ReadSceneLook() {
    SceneLook look;
    // Without an Assets service the defaults in SceneLook stand.
    if (const auto* assets = Engine::Get().TryService<Assets>()) {
        // The callback fills the local `look` by reference, so it has to run before Read returns.
        assets->Read("Scenes/Main", [&look](const AssetReader& scene) {
            // The current value is passed as the fallback, here and for the distance, so a missing
            // entry keeps its default.
            look.jump = ParticleSettings::FromAsset(scene.Child("effects").Child("jumpParticles"), look.jump);
            look.backgroundDistance =
                scene.Child("background").Get<float>("distance", look.backgroundDistance);
        });
    }
    return look;
}

/// Bounces its object on the top stage and bursts its particles at every landing.
class ShowcaseBounce : public Component {
  public:
    float floorY = 0.f;
    float jumpHeight = 1.6f;
    float period = 0.9f;  // seconds per bounce
    // Borrowed, and may be null, in which case the ball bounces without particles.
    ParticleSystem* burst = nullptr;

    void Update() override {
        // Position within the current bounce, from 0 up to 1: at 2.25 s with a period of 0.9 s the
        // remainder is 0.45, so the phase is 0.5. The remainder is taken in double, before
        // narrowing, so the motion stays smooth as the time grows. The period must not be zero.
        const float phase = static_cast<float>(std::fmod(Time::time(), static_cast<double>(period)) / period);
        // The parabola 4p(1 - p) is 0 at both ends and 1 in the middle. With a jump height of 1.6,
        // phase 0.25 gives 0.75 of it, 1.2 units above the floor.
        const float y = floorY + jumpHeight * 4.f * phase * (1.f - phase);
        Vec3 p = transform().position();
        p.y = y;
        transform().SetPosition(p);
        // The phase falls only when a bounce ends and the next begins, for example from 0.97 to
        // 0.04, so this marks the landing even if no frame hits the floor exactly.
        if (phase < lastPhase_ && burst) burst->Play();
        lastPhase_ = phase;
    }

  private:
    // Starts at the top of the range so that the first update already counts as a landing.
    float lastPhase_ = 1.f;
};

/// Turns its object slowly about the y axis (degrees per second).
class ShowcaseSpin : public Component {
  public:
    float speed = 12.f;
    void Update() override { transform().Rotate(Vec3(0.f, speed * Time::deltaTime(), 0.f)); }
};

GameObject& Widget(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& go = GameObject::Create(name, &parent);
    ui::RectTransform& rt = ui::EnsureRectTransform(go);
    // Both anchors are the same point, which ties the widget to one spot of its parent instead of
    // stretching it between two.
    rt.SetAnchors(anchor, anchor);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return go;
}

ui::Text& Label(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                std::string text, int fontSize) {
    GameObject& go = Widget(name, parent, anchor, position, size);
    ui::Text& label = go.AddComponent<ui::Text>();
    label.SetText(std::move(text));
    label.fontSize = fontSize;
    // A default the caller can change through the returned reference, as the next level's number
    // does.
    label.SetColor(P::kText);
    return label;
}

void BuildLevel() {
    auto platform = Material::Create("Platform", P::kPlatform);
    auto enemy = Material::Create("Enemy", P::kEnemy);
    auto rod = Material::Create("Rod", P::kRod);

    GameObject& level = GameObject::Create("Level");
    level.AddComponent<ShowcaseSpin>().speed = 0.f;  // still by default: the test reads fixed spots

    GameObject& rodObject = GameObject::Create("Rod", &level.transform());
    rodObject.transform().SetLocalScale({1.f, 8.f, 1.f});
    rodObject.transform().SetLocalPosition({0.f, -4.f, 0.f});
    auto& rodRenderer = rodObject.AddComponent<MeshRenderer>();
    rodRenderer.SetMesh(Mesh::Cylinder(48));
    rodRenderer.SetSharedMaterial(rod);

    // The 30 degrees must agree with the tile loop below: 12 tiles, each turned 30 degrees
    // further, close the full 360.
    const RingSegmentShape tile{0.5f, 2.1f, kTileHeight, 30.f};
    // One mesh serves every tile; only the rotation and the material differ.
    const auto tileMesh = Mesh::RingSegment(tile);
    for (int stage = 0; stage < 5; ++stage) {
        GameObject& s = GameObject::Create("Stage " + std::to_string(stage), &level.transform());
        // Stages go downwards from y = 0, so stage 4 lies at -9.6.
        s.transform().SetLocalPosition({0.f, -kStageSpacing * static_cast<float>(stage), 0.f});
        // 37 is not a multiple of the 30 degree tile, so the tile edges of neighbouring stages do
        // not line up. Stage 2, for example, is turned by 74 degrees.
        s.transform().SetLocalEulerAngles({0.f, 37.f * static_cast<float>(stage), 0.f});
        for (int i = 0; i < 12; ++i) {
            // The tile facing the camera on the top stage is always a platform (the ball lands on it).
            const int slot = (i + 6) % 12;  // slot 0 faces the camera (angle 180)
            // Leaves out two neighbouring tiles on every stage but the top one, which stays a
            // closed ring. Stage 1 loses slots 4 and 5, stage 3 loses 6 and 7, and stage 4 wraps
            // round to 3 and 4.
            const bool gap = stage > 0 && (slot == 3 + stage % 4 || slot == 4 + stage % 4);
            if (gap) continue;
            // The top stage has one enemy tile, at slot 9; stage 1 has three, at 2, 9 and 10. Gaps
            // fall only within slots 3 to 7, so they never remove an enemy tile.
            const bool isEnemy = slot == 9 || (stage % 2 == 1 && slot == 2) || (stage > 0 && slot == 10);
            GameObject& t = GameObject::Create("Tile", &s.transform());
            t.transform().SetLocalEulerAngles({0.f, 30.f * static_cast<float>(i), 0.f});
            auto& r = t.AddComponent<MeshRenderer>();
            r.SetMesh(tileMesh);
            r.SetSharedMaterial(isEnemy ? enemy : platform);
        }
    }
}

void BuildBall(const SceneLook& look) {
    GameObject& ball = GameObject::Create("Ball");
    // The centre sits one radius above the tile, at 0.175 + 0.28 = 0.455, on the side towards the
    // camera.
    ball.transform().SetPosition({0.f, kTileHeight * 0.5f + kBallRadius, -kBallRadiusOnRing});
    // The scale is the diameter, 0.56, which suits a sphere mesh one unit across.
    ball.transform().SetLocalScale(Vec3(kBallRadius * 2.f));
    auto& r = ball.AddComponent<MeshRenderer>();
    r.SetMesh(Mesh::Sphere(24, 32));
    r.SetSharedMaterial(Material::Create("Ball", P::kBall));

    auto& trail = ball.AddComponent<TrailRenderer>();
    const Color light = Color::Lerp(P::kBall, Color::White(), 0.3f);
    trail.SetStartColor({light.r, light.g, light.b, 0.8f});
    trail.SetEndColor({light.r, light.g, light.b, 0.2f});
    trail.SetWidth(kBallRadius * 1.6f);
    trail.SetEndWidth(kBallRadius * 0.4f);
    trail.SetTime(0.35f);

    // A separate object, not a child of the ball, so the burst stays at the landing spot while the
    // ball rises.
    GameObject& burstObject = GameObject::Create("Jump Particles");
    burstObject.transform().SetPosition({0.f, kTileHeight * 0.5f + 0.05f, -kBallRadiusOnRing});
    auto& burst = burstObject.AddComponent<ParticleSystem>();
    // A copy, so only the start colour differs from the look that was read.
    ParticleSettings settings = look.jump;
    settings.startColor = Color::Lerp(P::kBall, Color::White(), 0.2f);  // as the ball colours its own
    burst.SetSettings(settings);

    auto& bounce = ball.AddComponent<ShowcaseBounce>();
    // The same height as the ball's starting position; a different value would make it jump at the
    // first update.
    bounce.floorY = kTileHeight * 0.5f + kBallRadius;
    // The bounce keeps a plain pointer, so the particle object has to live as long as the ball.
    bounce.burst = &burst;

    // A paint mark where the ball lands, lying on the tile.
    GameObject& mark = GameObject::Create("Spatter");
    // Raised 0.01 above the tile's face, because two surfaces at the same depth would flicker.
    mark.transform().SetPosition({0.f, kTileHeight * 0.5f + 0.01f, -kBallRadiusOnRing});
    mark.transform().SetEulerAngles({90.f, 0.f, 0.f});
    auto& markRenderer = mark.AddComponent<SpriteRenderer>();
    markRenderer.SetSprite(Sprite::Disc("Spatter", 64, 0.25f));
    markRenderer.SetColor({P::kBall.r, P::kBall.g, P::kBall.b, 0.85f});
    markRenderer.SetSize({0.75f, 0.75f});
}

void BuildCamera(const SceneLook& look) {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0.f, 3.6f, -9.5f});
    // Looks down by 17 degrees, so the middle of the view meets the rod's axis at about 3.6 - 9.5
    // * tan(17°) = 0.7, a little above the top stage.
    cam.transform().SetEulerAngles({17.f, 0.f, 0.f});
    auto& camera = cam.AddComponent<Camera>();
    camera.SetFieldOfView(60.f);
    camera.SetBackgroundColor(Color::Lerp(P::kSkyTop, P::kSkyBottom, 0.5f));

    // The background picture hangs far behind everything, filling the view.
    GameObject& bg = GameObject::Create("Background", &cam.transform());
    // As a child of the camera it keeps this distance straight ahead, however the camera moves.
    bg.transform().SetLocalPosition({0.f, 0.f, look.backgroundDistance});
    auto& bgRenderer = bg.AddComponent<SpriteRenderer>();
    bgRenderer.SetSprite(Sprite::VerticalGradient("Sky", P::kSkyTop, P::kSkyBottom));
    bgRenderer.SetFillsView(true);
    bgRenderer.sortingOrder = -100;
}

void BuildInterface() {
    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<ui::Canvas>();
    Transform& root = canvasObject.transform();

    Label("Title", root, {0.5f, 1.f}, {0.f, -150.f}, {1000.f, 150.f}, "RINGFALL", 118);
    Label("Score", root, {0.5f, 1.f}, {0.f, -430.f}, {600.f, 200.f}, "128", 170);

    // Level progress: a translucent bar with a coloured fill, level numbers in discs either side.
    GameObject& bar = Widget("Progress", root, {0.5f, 1.f}, {0.f, -290.f}, {560.f, 44.f});
    auto& back = bar.AddComponent<ui::Image>();
    // A corner radius of 22 is half the height of 44, which makes the ends full half circles. The
    // Pill sprite below does the same with 85 of 170.
    back.SetSprite(Sprite::RoundedRect("Bar", 560, 44, 22));
    back.SetColor(P::kProgressBack);
    GameObject& fill = Widget("Fill", bar.transform(), {0.5f, 0.5f}, {0.f, 0.f}, {560.f, 44.f});
    auto& fillImage = fill.AddComponent<ui::Image>();
    // The fill shares the bar's sprite and size, so its outline matches the bar exactly.
    fillImage.SetSprite(back.sprite());
    fillImage.SetColor(P::kProgressFill);
    auto& slider = bar.AddComponent<ui::Slider>();
    slider.SetFillImage(&fillImage);
    slider.SetValue(P::kProgress);
    for (int side = 0; side < 2; ++side) {
        // The bar ends 280 from its centre and a disc reaches 48 from its own, so discs at 330
        // leave a gap of 2 on either side.
        GameObject& disc = Widget(side == 0 ? "Current Level" : "Next Level", root, {0.5f, 1.f},
                                  {side == 0 ? -330.f : 330.f, -290.f}, {96.f, 96.f});
        auto& image = disc.AddComponent<ui::Image>();
        image.SetSprite(Sprite::Disc("Level Disc", 96, 0.04f));
        image.SetColor(side == 0 ? P::kProgressFill : Color(1.f, 1.f, 1.f, 0.9f));
        ui::Text& number = Label("Number", disc.transform(), {0.5f, 0.5f}, {0.f, 0.f}, {96.f, 96.f},
                                 side == 0 ? "3" : "4", 52);
        // The next level's disc is nearly white, so its number takes the fill colour.
        if (side == 1) number.SetColor(P::kProgressFill);
    }

    // A countdown ring, radially filled.
    GameObject& ringObject = Widget("Ring", root, {1.f, 0.f}, {-150.f, 420.f}, {170.f, 170.f});
    auto& ring = ringObject.AddComponent<ui::Image>();
    ring.SetSprite(Sprite::Disc("Ring", 128, 0.03f));
    ring.SetColor(P::kRing);
    ring.SetFillMethod(ui::Image::FillMethod::Radial360);
    ring.SetFillAmount(P::kRingFill);

    GameObject& buttonObject = Widget("Play Button", root, {0.5f, 0.f}, {0.f, 230.f}, {620.f, 170.f});
    auto& buttonImage = buttonObject.AddComponent<ui::Image>();
    buttonImage.SetSprite(Sprite::RoundedRect("Pill", 620, 170, 85));
    buttonImage.SetColor(P::kButton);
    auto& button = buttonObject.AddComponent<ui::Button>();
    // Holds a Ref, tested at each press, because the button may outlive the slider.
    button.AddListener([progress = Ref<ui::Slider>(slider)] {
        // Each press adds a tenth, for example 0.3 to 0.4; once the bar is full the next press
        // empties it.
        if (progress) progress->SetValue(progress->value() >= 1.f ? 0.f : progress->value() + 0.1f);
    });
    Label("Label", buttonObject.transform(), {0.5f, 0.5f}, {0.f, 0.f}, {620.f, 170.f}, "PLAY", 80);
}

}  // namespace

void RegisterShowcaseScene(Engine& engine) {
    engine.scenes().RegisterScene("showcase", [] {
        // Read each time the builder runs, and before the camera and the ball, which both need it.
        const SceneLook look = ReadSceneLook();
        BuildCamera(look);
        BuildLevel();
        BuildBall(look);
        BuildInterface();
    });
}

}  // namespace engine
