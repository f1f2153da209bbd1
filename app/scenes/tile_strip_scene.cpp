/*
 * Puts together a scene in which a target climbs past slab tiles laid around it while a ball
 * bounces under a ceiling. The tuning asset names a theme, the theme becomes a Palette, and the
 * two feed the functions that build the objects. The strip is a root of its own, whereas rails,
 * coverage lines, camera, ceiling and ball hang from a rig under the target and share its
 * movement. The target is built first, because the strip needs its transform and the ball its rig;
 * the readout comes last, because it watches the tile creator and the ball.
 */
#include "app/scenes/tile_strip_scene.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/tile_strip_tuning.h"
#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/gameplay/layers.h"
#include "game/gameplay/tile_strip/bounce_test.h"
#include "game/gameplay/tile_strip/climbing_target.h"
#include "game/gameplay/tile_strip/height_band_selector.h"
#include "game/gameplay/tile_strip/slab_tile.h"
#include "game/gameplay/tile_strip/tile_creator.h"
#include "game/gameplay/tile_strip/tile_strip_stats.h"
#include "game/skins/theme.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr const char* kTuningAsset = "Scenes/TileStrip";
// Tiles and rig both have the strip's middle at their local x = 0, so its side edges lie at minus
// and plus this value.
constexpr float kHalfWidth = TileCreator::WORLD_WIDTH * 0.5f;

/// The colours of the scene, all taken from one theme.
struct Palette {
    // May be null: BuildTarget then leaves the camera's background colour as it was.
    std::shared_ptr<engine::Sprite> background;
    Color slab, panel, rail, ball, target, guide, text, plate;
};

// Replaces the alpha rather than scaling it; the colour comes in by value, so the palette's own
// entry stays unchanged.
Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// Three colours are optional in a theme and have a fallback: the guide lines take the ball's
// colour, the text takes white, and the plates take black at 0.8 alpha.
Palette PaletteOf(const Theme& theme) {
    Palette p;
    p.background = theme.background;
    p.slab = theme.platformColor;
    p.panel = theme.rodColor;
    p.rail = theme.rodColor;
    p.ball = theme.ballColor;
    p.target = theme.enemyColor;
    const Color accent =
        theme.colors.HasKey("accent") ? theme.colors.GetColorForKey("accent") : theme.ballColor;
    p.guide = WithAlpha(accent, 0.9f);
    p.text = theme.colors.HasKey("default") ? theme.colors.GetColorForKey("default") : Color::White();
    p.plate =
        theme.colors.HasKey("panel") ? theme.colors.GetColorForKey("panel") : Color(0.f, 0.f, 0.f, 0.8f);
    return p;
}

// Returns the first theme with the tuned name, as a reference into the loaded group rather than a
// copy. Throws when the group cannot be loaded or holds no such theme.
const Theme& FindTheme(const TileStripTuning& tuning) {
    const ThemeGroup* themes = engine::Resources::Load<ThemeGroup>("Themes");
    if (!themes)
        throw engine::AssetError("The tile strip scene needs the asset 'Themes' (see the log above).");
    std::string names;
    for (const Theme& theme : *themes) {
        if (theme.name == tuning.theme) return theme;
        // Collected only for the error below: themes "A" and "B" give "A, B". By the time the loop
        // runs out, the list holds the name of each theme.
        names += (names.empty() ? "" : ", ") + theme.name;
    }
    throw engine::AssetError(std::string(kTuningAsset) + ".json: field 'theme': no theme is named '" +
                             tuning.theme + "' (there are: " + names + ")");
}

// The new object stays at its parent's origin, so callers place and scale it through the returned
// reference. The material is set as a shared one, which lets many objects use a single instance.
GameObject& MeshObject(const std::string& name, engine::Transform* parent, std::shared_ptr<engine::Mesh> mesh,
                       std::shared_ptr<engine::Material> material) {
    GameObject& go = GameObject::Create(name, parent);
    auto& renderer = go.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(std::move(mesh));
    renderer.SetSharedMaterial(std::move(material));
    return go;
}

// The sorting orders used in this scene are -100 for the background, -10 for the tile panels, 5
// for the target's glow and 10 for the coverage lines; a new quad has to be fitted into that
// sequence.
engine::SpriteRenderer& Quad(const std::string& name, engine::Transform* parent, Vec3 localPosition,
                             Vec2 size, Color color, int sortingOrder,
                             std::shared_ptr<engine::Sprite> sprite = {}) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().SetLocalPosition(localPosition);
    auto& renderer = go.AddComponent<engine::SpriteRenderer>();
    renderer.SetSize(size);
    renderer.SetColor(color);
    renderer.SetSprite(std::move(sprite));
    renderer.sortingOrder = sortingOrder;
    return renderer;
}

/// One template per tile height: a translucent back panel the size of the section (taller
/// sections a little more opaque, so that the heights read at a glance) under a solid slab.
std::vector<engine::Prefab<ICycleTile>> MakeTilePrefabs(const TileStripTuning& t, const Palette& palette) {
    // Made once and captured by the templates below, so the slabs of all heights share one mesh
    // and one material.
    const auto slabMesh = engine::Mesh::Box();
    const auto slabMaterial = engine::Material::Create("Slab", palette.slab);
    std::vector<engine::Prefab<ICycleTile>> prefabs;
    const int count = static_cast<int>(t.tileHeights.size());
    for (int i = 0; i < count; ++i) {
        const float height = t.tileHeights[static_cast<std::size_t>(i)];
        // Goes by position in the list, not by the height itself, so tileHeights must be in
        // ascending order for taller tiles to be more opaque. Three heights give shades 0, 0.5 and
        // 1, hence alphas 0.08, 0.25 and 0.42. A single height takes 0.5, which also avoids
        // dividing by zero.
        const float shade = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.5f;
        const Color panel = WithAlpha(palette.panel, 0.08f + 0.34f * shade);
        char name[32];
        // Two significant digits: heights 1.21 and 1.24 are both named "Slab 1.2", so the name
        // does not identify a template.
        std::snprintf(name, sizeof name, "Slab %.2g", height);
        // Copied into plain floats so that the lambda holds these three values instead of a copy
        // of the whole tuning. It has to capture by value, because the templates outlive this
        // function's locals.
        const float width = t.slabWidth, thickness = t.slabThickness, depth = t.depth;
        prefabs.emplace_back(name, [=](GameObject& root) {
            root.AddComponent<SlabTile>(height);
            // The tile's origin is at its bottom edge, so a panel centred at half the height
            // covers 0 to height. In depth it lies 0.02 behind the slab's back face, which keeps
            // the two surfaces apart.
            Quad("Panel", &root.transform(), Vec3(0.f, height * 0.5f, depth * 0.5f + 0.02f),
                 Vec2(TileCreator::WORLD_WIDTH, height), panel, -10);
            GameObject& slab = MeshObject("Slab", &root.transform(), slabMesh, slabMaterial);
            slab.SetLayer(Layer::Platform);
            // Lines the slab up with the tile's left edge and its top: at height 3 and thickness
            // 0.4 its centre is at 2.8 and it fills 2.6 to 3.
            slab.transform().SetLocalPosition(
                Vec3(-kHalfWidth + width * 0.5f, height - thickness * 0.5f, 0.f));
            slab.transform().SetLocalScale(Vec3(width, thickness, depth));
            slab.AddComponent<engine::BoxCollider>();
        });
    }
    return prefabs;
}

// Neither the strip nor its content object is parented to the target, so tiles stay where they are
// laid while the target moves on. The creator only gets the target's transform to go by.
TileCreator& BuildStrip(const TileStripTuning& t, const Palette& palette, engine::Transform& target) {
    GameObject& strip = GameObject::Create("Tile Strip");
    GameObject& start = GameObject::Create("Start Point", &strip.transform());
    start.transform().SetPosition(Vec3(t.startPoint.x, t.startPoint.y, 0.f));
    GameObject& tiles = GameObject::Create("Tiles", &strip.transform());

    auto& chooser = strip.AddComponent<HeightBandSelector>();
    // The templates go to the selector alone; the creator reaches them through its
    // TileCreatorPrefabSelector reference, set below.
    chooser.SetTemplates(MakeTilePrefabs(t, palette), t.choicePeriod);

    auto& creator = strip.AddComponent<TileCreator>();
    creator._startPointTrans = engine::Ref<engine::Transform>(&start.transform());
    creator._prefabSelector = engine::Ref<TileCreatorPrefabSelector>(&chooser);
    creator._contentTransform = engine::Ref<engine::Transform>(&tiles.transform());
    creator.SetCoverage(t.coverage);
    creator.SetTargetTransform(&target);
    return creator;
}

/// The target, and riding with it on a rig the strip's side rails, the two coverage lines and the
/// camera; returns the rig (on the strip's middle line, at the target's height).
engine::Transform& BuildTarget(const TileStripTuning& t, const Palette& palette) {
    GameObject& target = GameObject::Create("Target");
    target.SetLayer(Layer::IgnoredByBall);
    target.transform().SetPosition(Vec3(t.startPoint.x + t.targetX, t.targetStartY, 0.f));
    // Sits on the target's root object, so whatever moves the target also carries the gem, the
    // glow and the whole rig.
    target.AddComponent<ClimbingTarget>(t.climbSpeed);
    GameObject& gem = MeshObject("Gem", &target.transform(), engine::Mesh::Icosphere(1),
                                 engine::Material::Create("Target", palette.target));
    gem.transform().SetLocalScale(Vec3(t.targetSize * 2.f));
    Quad("Glow", &target.transform(), Vec3(0.f, 0.f, 0.05f), Vec2(t.targetSize * 5.f),
         WithAlpha(palette.target, 0.35f), 5, engine::Sprite::Disc("Glow", 64, 0.9f));

    GameObject& rig = GameObject::Create("Rig", &target.transform());
    // Cancels the target's sideways offset: with startPoint.x at 0 and targetX at 1.5, the target
    // stands at 1.5 and the rig is back at 0.
    rig.transform().SetLocalPosition(Vec3(-t.targetX, 0.f, 0.f));
    const auto railMaterial = engine::Material::Create("Rail", palette.rail);
    // The rails ride with the camera, so they only have to outrun the view, not the strip. A
    // coverage of 10 and a last height of 5 give 4 * 15 + 40 = 100, half of it above the target
    // and half below. Needs at least one tile height, and takes the last as the tallest.
    const float railLength = 4.f * (t.coverage + t.tileHeights.back()) + 40.f;
    // Each pass makes one rail and one coverage line: -1 gives the left rail and the lower line, 1
    // the right rail and the upper line.
    for (const float side : {-1.f, 1.f}) {
        GameObject& rail = MeshObject(side < 0.f ? "Rail Left" : "Rail Right", &rig.transform(),
                                      engine::Mesh::Box(), railMaterial);
        // Half the rail's 0.12 width is 0.06, so its inner face meets the strip's edge without
        // covering the tiles.
        rail.transform().SetLocalPosition(Vec3(side * (kHalfWidth + 0.06f), 0.f, 0.f));
        rail.transform().SetLocalScale(Vec3(0.12f, railLength, t.depth + 0.2f));
        // The coverage: the strip reaches the upper line and keeps every tile that is not wholly
        // below the lower one.
        Quad(side > 0.f ? "Coverage Top" : "Coverage Bottom", &rig.transform(),
             Vec3(0.f, side * t.coverage, -t.depth * 0.5f - 0.05f), Vec2(TileCreator::WORLD_WIDTH, 0.07f),
             palette.guide, 10);
    }

    // Hangs from the rig, not directly from the target, so the view stays centred on the strip
    // even when the target is off to one side.
    GameObject& cameraGo = GameObject::Create("Main Camera", &rig.transform());
    cameraGo.SetTag("MainCamera");
    auto& camera = cameraGo.AddComponent<engine::Camera>();
    camera.SetFieldOfView(t.fieldOfView);
    // Behind the background picture, in case a window shape ever shows past it: its middle colour.
    if (const auto& bg = palette.background; bg && bg->width() > 0 && bg->height() > 0)
        camera.SetBackgroundColor(bg->GetPixel(bg->width() / 2, bg->height() / 2));
    const engine::Quat look = engine::Euler(Vec3(t.cameraPitchDegrees, t.cameraYawDegrees, 0.f));
    cameraGo.transform().SetLocalRotation(look);
    // Starts at the point cameraLookHeight above the rig and backs off along the view direction.
    // That point therefore stays in the middle of the picture whatever the pitch and yaw, which
    // only swing the camera around it.
    cameraGo.transform().SetLocalPosition(Vec3(0.f, t.cameraLookHeight, 0.f) -
                                          look * engine::kForward * t.cameraDistance);
    // The theme's background hangs far behind everything, filling the view of a portrait window
    // and of a landscape one up to 16:9.
    const float bgDistance = 120.f;
    // The view's height at that distance, plus a fifth as margin. A field of view of 60 degrees
    // sees about 138.6 units there, so the picture is about 166.3 high and 315.9 wide.
    const float bgHeight = 2.f * bgDistance * std::tan(glm::radians(t.fieldOfView * 0.5f)) * 1.2f;
    Quad("Background", &cameraGo.transform(), Vec3(0.f, 0.f, bgDistance), Vec2(bgHeight * 1.9f, bgHeight),
         Color::White(), -100, palette.background);
    return rig.transform();
}

/// The upside-down ball under its own ceiling slab, both riding with the target: the ball moves
/// relative to the ceiling only by its own velocity, so the climb does not change its bounce.
BounceTest& BuildBall(const TileStripTuning& t, const Palette& palette, engine::Transform& rig) {
    GameObject& ceiling =
        MeshObject("Ceiling", &rig, engine::Mesh::Box(), engine::Material::Create("Ceiling", palette.slab));
    ceiling.SetLayer(Layer::Platform);
    // Ceiling and ball share the same local x, so the ball meets the slab by moving straight up.
    ceiling.transform().SetLocalPosition(Vec3(t.ballX, t.ceilingY, 0.f));
    ceiling.transform().SetLocalScale(Vec3(t.ceilingWidth, t.slabThickness, t.depth));
    ceiling.AddComponent<engine::BoxCollider>();

    GameObject& ball = GameObject::Create("Ball", &rig);
    ball.SetLayer(Layer::IgnoredByBall);
    ball.transform().SetLocalPosition(Vec3(t.ballX, t.ballStartY, 0.f));
    auto& sensor = ball.AddComponent<engine::SphereCollider>();
    // The sensor's radius is tuned apart from ballSize, which sets the drawn model. As a trigger
    // it detects overlaps without the physics pushing the ball away.
    sensor.SetRadius(t.sensorRadius);
    sensor.SetTrigger(true);
    GameObject& model = MeshObject("Model", &ball.transform(), engine::Mesh::Sphere(20, 28),
                                   engine::Material::Create("Ball", palette.ball));
    model.transform().SetLocalScale(Vec3(t.ballSize * 2.f));
    auto& trail = ball.AddComponent<engine::TrailRenderer>();
    const Color light = Color::Lerp(palette.ball, Color::White(), 0.3f);
    // Both ends have the same lightened colour and differ only in alpha, so the trail fades out
    // without shifting in hue. It narrows as well: a ballSize of 0.5 gives a width of 0.75 at the
    // start and 0.15 at the end.
    trail.SetStartColor(WithAlpha(light, 0.75f));
    trail.SetEndColor(WithAlpha(light, 0.f));
    trail.SetWidth(t.ballSize * 1.5f);
    trail.SetEndWidth(t.ballSize * 0.3f);
    trail.SetTime(t.trailTime);
    return ball.AddComponent<BounceTest>(t.ballSize);
}

// Both anchors are the same point, so the size is absolute and does not stretch with the parent;
// the position runs from that anchor to the widget's centre.
engine::ui::RectTransform& Widget(const std::string& name, engine::Transform& parent, Vec2 anchor,
                                  Vec2 position, Vec2 size) {
    GameObject& go = GameObject::Create(name, &parent);
    engine::ui::RectTransform& rect = engine::ui::EnsureRectTransform(go);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(Vec2(0.5f, 0.5f));
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::ui::Text& Label(const std::string& name, engine::Transform& parent, Vec2 position, Vec2 size,
                        std::string text, int fontSize, Color color) {
    engine::ui::RectTransform& rect = Widget(name, parent, Vec2(0.5f), position, size);
    auto& label = rect.gameObject().AddComponent<engine::ui::Text>();
    label.SetText(std::move(text));
    label.fontSize = fontSize;
    label.SetColor(color);
    return label;
}

/// A title and the running counts at the top and a legend at the foot, on plates in the theme's
/// panel colour.
void BuildReadout(TileCreator& creator, BounceTest& ball, const Palette& palette) {
    GameObject& canvasGo = GameObject::Create("Readout");
    canvasGo.AddComponent<engine::ui::Canvas>();
    engine::ui::EnsureRectTransform(canvasGo);
    const Vec2 plateSize(980.f, 210.f);
    // Anchored to the top edge: with its centre 150 below and a height of 210, the plate covers 45
    // to 255 below the edge. The legend keeps the same margin of 45 at the foot (130 - 85).
    engine::ui::RectTransform& plate =
        Widget("Plate", canvasGo.transform(), Vec2(0.5f, 1.f), Vec2(0.f, -150.f), plateSize);
    auto& image = plate.gameObject().AddComponent<engine::ui::Image>();
    // Drawn at the plate's own size so that the rounded corners are not stretched; a change to
    // plateSize has to be repeated here.
    image.SetSprite(engine::Sprite::RoundedRect("Plate", 980, 210, 48));
    image.SetColor(palette.plate);
    // Rows are placed from the plate's middle, which has 105 on either side: the title fills -3 to
    // 87 and the counts -85 to -15, so they do not overlap.
    Label("Title", plate.transform(), Vec2(0.f, 42.f), Vec2(940.f, 90.f), "ENDLESS TILE STRIP", 64,
          palette.text);
    // Left empty here, since the label is handed to TileStripStats at the end of this function.
    engine::ui::Text& line =
        Label("Counts", plate.transform(), Vec2(0.f, -50.f), Vec2(940.f, 70.f), "", 40, palette.text);

    // What the lines and the ball are, at the foot of the screen.
    engine::ui::RectTransform& legend =
        Widget("Legend", canvasGo.transform(), Vec2(0.5f, 0.f), Vec2(0.f, 130.f), Vec2(980.f, 170.f));
    auto& legendImage = legend.gameObject().AddComponent<engine::ui::Image>();
    legendImage.SetSprite(engine::Sprite::RoundedRect("Legend", 980, 170, 48));
    legendImage.SetColor(palette.plate);
    Label("Coverage", legend.transform(), Vec2(0.f, 34.f), Vec2(940.f, 60.f),
          "lines: the coverage above and below the target", 36, palette.text);
    Label("Bounce", legend.transform(), Vec2(0.f, -34.f), Vec2(940.f, 60.f),
          "ball: falls up, bounces off the slab above it", 36, palette.text);

    auto& stats = canvasGo.AddComponent<TileStripStats>();
    stats.Watch(creator, ball, line);
}

}  // namespace

// Has to run before the scene is loaded, because the builder loads assets of both types registered
// here. Nothing is loaded or created at this point.
void RegisterTileStripScene(engine::Engine& engine) {
    engine::Assets::RegisterType<TileStripTuning>("TileStripSceneTuning");
    engine::Assets::RegisterType<ThemeGroup>("ThemeGroup");
    engine.scenes().RegisterScene("tilestrip", BuildTileStripScene);
}

// Both assets are looked up before any object is created or any engine setting changed, so a
// missing tuning or theme throws with the world still untouched.
void BuildTileStripScene() {
    const TileStripTuning* tuning = engine::Resources::Load<TileStripTuning>(kTuningAsset);
    if (!tuning)
        throw engine::AssetError(std::string("The tile strip scene needs the asset '") + kTuningAsset +
                                 "' (see the log above).");
    const TileStripTuning& t = *tuning;
    const Palette palette = PaletteOf(FindTheme(t));
    // These are engine-wide settings, not part of the scene's objects; BuildMainScene likewise
    // sets its own values.
    engine::Time::SetFixedDeltaTime(t.fixedDeltaTime);
    engine::Physics::SetGravity(t.gravity);

    engine::Transform& rig = BuildTarget(t, palette);
    // The rig's parent is the target itself, since BuildTarget creates the rig directly under it;
    // putting an object between the two would make the strip follow the wrong transform.
    TileCreator& creator = BuildStrip(t, palette, *rig.parent());
    BounceTest& ball = BuildBall(t, palette, rig);
    BuildReadout(creator, ball, palette);
}
