/*
 * Loads the game's content files, holds their values to the ranges the game works in, and makes
 * from them the meshes, materials, collision pieces, sounds, pictures and prefabs the scenes are
 * built with. The GameContent constructor drives it all in a fixed order: asset types are
 * registered before the first load, and the tuning is there before the shapes derived from it.
 * Stage patterns are checked while they load, so the tile builder gets one character per slot. A
 * required asset that does not load stops the construction, while a missing sound only leaves a
 * warning.
 */
#include "app/scenes/game_content.h"

#include <algorithm>
#include <cmath>
#include <map>
#include "app/scenes/stage_tiles.h"

#include <fmt/format.h>

#include "app/scenes/stage_tiles.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/ring_segment_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/jump_boost.h"
#include "game/gameplay/layers.h"
#include "game/skins/player_skins.h"
#include "game/skins/theme.h"

namespace {

// The asset wrappers of the two content files that are not settings assets of the game itself.
struct TuningAsset : engine::SettingsAsset {
    MainSceneTuning tuning;
    static std::unique_ptr<TuningAsset> FromAsset(const engine::AssetReader& reader) {
        auto asset = std::make_unique<TuningAsset>();
        asset->tuning = MainSceneTuning::FromAsset(reader);
        return asset;
    }
};

/// Fails `field` of `owner` unless `pattern` has one of P, E or - for each of the ring's `slots`
/// and at least one gap: a closed ring cannot be passed.
void CheckPattern(const engine::AssetReader& owner, std::string_view field, const std::string& pattern,
                  int slots) {
    // The length comes first because later code counts on it: the boost check in
    // StageTemplatesAsset indexes a variant by slot with no bounds test of its own.
    if (static_cast<int>(pattern.size()) != slots) {
        owner.Fail(field, fmt::format("expected {} slots (the ring in Scenes/Main has {}), got {}", slots,
                                      slots, pattern.size()));
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == 'P' || c == 'E' || c == '-') continue;
        // A byte outside printable ASCII is shown in hex so that the message stays readable: a
        // stray tab is reported as byte 0x09.
        const auto byte = static_cast<unsigned char>(c);
        const std::string shown =
            byte >= 0x20 && byte < 0x7f ? fmt::format("'{}'", c) : fmt::format("byte 0x{:02x}", byte);
        owner.Fail(field,
                   fmt::format("slot {} is {}: expected P (platform), E (enemy) or - (gap)", i, shown));
    }
    if (pattern.find('-') == std::string::npos)
        owner.Fail(field, "a ring without a gap ('-') cannot be passed");
}

struct StageTemplatesAsset : engine::SettingsAsset {
    std::string start;
    std::vector<StageTemplate> templates;
    static std::unique_ptr<StageTemplatesAsset> FromAsset(const engine::AssetReader& reader) {
        // Patterns are slots of the ring that the game scene's tuning describes.
        const TuningAsset* tuning = engine::Resources::Load<TuningAsset>("Scenes/Main");
        // Fail must not return here, because the next line reads through the pointer.
        if (!tuning) reader.Fail("", "needs the tuning of Scenes/Main for the number of slots");
        const int slots = tuning->tuning.slots;
        auto asset = std::make_unique<StageTemplatesAsset>();
        asset->start = reader.Get<std::string>("start");
        CheckPattern(reader, "start", asset->start, slots);
        for (const engine::AssetReader& t : reader.Array("templates", 256)) {
            StageTemplate tmpl;
            tmpl.name = t.Get<std::string>("name");
            // A level bound that the file leaves out is stored as -1.
            tmpl.data.minAndMaxLevel = engine::IVec2(t.Get<int>("minLevel", -1), t.Get<int>("maxLevel", -1));
            tmpl.data.probability = t.GetInRange<float>("probability", 1.f, 0.f, 1e6f);
            if (!t.Has("variants")) t.Fail("variants", "required field is missing");
            for (const engine::AssetReader& v : t.Array("variants", 16)) {
                tmpl.variants.push_back(v.As<std::string>());
                CheckPattern(v, "", tmpl.variants.back(), slots);
            }
            // Without a pattern, MakeStagePrefab would give StageCreator no variant to switch on.
            if (tmpl.variants.empty()) t.Fail("variants", "a template needs at least one pattern");
            // Slots count from 0, and -1 stands for no boost: the loop below is then skipped and
            // BuildStageTiles adds none. A ring of 16 slots allows -1 to 15.
            tmpl.boostSlot = t.GetInRange<int>("boost", -1, -1, slots - 1);
            for (std::size_t v = 0; v < tmpl.variants.size() && tmpl.boostSlot >= 0; ++v) {
                // All variants of a template share the one boost slot, so it has to be a gap in
                // each of them. The message counts variants from 1 but slots from 0.
                if (tmpl.variants[v][static_cast<std::size_t>(tmpl.boostSlot)] != '-') {
                    t.Fail("boost",
                           fmt::format("slot {} is not a gap in variant {}: a jump boost sits in a gap",
                                       tmpl.boostSlot, v + 1));
                }
            }
            asset->templates.push_back(std::move(tmpl));
        }
        return asset;
    }
};

// Turns a null result into an exception, so that the constructor can use what it gets as a plain
// reference.
template <class T>
const T& LoadRequired(const std::string& name) {
    const T* asset = engine::Resources::Load<T>(name);
    if (!asset)
        throw engine::AssetError("The game cannot start without the asset '" + name +
                                 "' (see the log above).");
    return *asset;
}

// A soft round paint blot with a few droplets around it, white so that it takes any colour.
std::shared_ptr<engine::Sprite> MakeSpatterSprite(int variant, int size = 96) {
    // Painted the first time the picture is read (so never in a headless run).
    return engine::Sprite::Painted("Spatter " + std::to_string(variant), size, size, [variant, size] {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 0);
        // The seed depends on the variant alone, so a variant looks the same in every run. The + 1
        // keeps variant 0 from a zero seed, on which the shifts below would give nothing but
        // zeros.
        std::uint32_t seed = 0x9E3779B9u * static_cast<std::uint32_t>(variant + 1);
        auto rnd = [&seed] {
            // One xorshift step; the low 24 bits, which a float holds exactly, are then scaled to
            // 0 to 1 with both ends included.
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            return static_cast<float>(seed & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
        };
        struct Blob {
            float x, y, r;
        };
        // Coordinates run from -1 to 1 across the picture, so this first blob sits at the centre
        // and fills 0.42 of the way to the edge.
        std::vector<Blob> blobs{{0.f, 0.f, 0.42f}};
        // Five to seven droplets: variant 4 gets 5 + 1 = 6. Their centres lie 0.45 to 0.85 from
        // the middle and their radii are 0.05 to 0.15, so the farthest one reaches 1.0 and just
        // fits the picture.
        const int drops = 5 + variant % 3;
        for (int i = 0; i < drops; ++i) {
            const float a = rnd() * 6.2831853f, d = 0.45f + rnd() * 0.4f;
            blobs.push_back({std::cos(a) * d, std::sin(a) * d, 0.05f + rnd() * 0.1f});
        }
        // Six blobs on a circle of 0.3 break up the round outline of the first: with radii of 0.2
        // to 0.28 they reach 0.5 to 0.58, past its 0.42.
        for (int i = 0; i < 6; ++i) {
            const float a = rnd() * 6.2831853f;
            blobs.push_back({std::cos(a) * 0.3f, std::sin(a) * 0.3f, 0.2f + rnd() * 0.08f});
        }
        // Distance to the nearest blob, each blob visiting only the pixels near it: a pixel farther
        // than two pixels from every blob is fully transparent whatever the exact distance.
        std::vector<float> nearest(static_cast<std::size_t>(size * size), 10.f);
        const float side = static_cast<float>(size);
        const float pixel = 2.f / side;
        // Turns a coordinate into a pixel index, for rows as well as columns, and holds it inside
        // the picture. At size 96, 0.01 gives 48.48 and so pixel 48, while -1.2 is held at 0.
        // Blobs that reach over the edge rely on this to stay within the array.
        auto column = [&](float v) { return std::clamp(static_cast<int>((v + 1.f) / pixel), 0, size - 1); };
        for (const Blob& b : blobs) {
            const float reach = b.r + 2.f * pixel;
            for (int py = column(b.y - reach); py <= column(b.y + reach); ++py) {
                for (int px = column(b.x - reach); px <= column(b.x + reach); ++px) {
                    // The half puts the sample at the pixel's centre: pixel 0 of 96 lies at about
                    // -0.99, not at -1.
                    const float x = (static_cast<float>(px) + 0.5f) / side * 2.f - 1.f,
                                y = (static_cast<float>(py) + 0.5f) / side * 2.f - 1.f;
                    const float dx = x - b.x, dy = y - b.y;
                    float& d = nearest[static_cast<std::size_t>(py * size + px)];
                    // This is the distance to the blob's rim, negative inside it. Keeping the
                    // smallest one joins all blobs into a single shape without seams.
                    d = std::min(d, std::sqrt(dx * dx + dy * dy) - b.r);
                }
            }
        }
        for (int i = 0; i < size * size; ++i) {
            // Multiplying by half the side turns the distance into pixels, so the edge fades over
            // one pixel: half a pixel inside gives 1, the rim 0.5, half a pixel outside 0.
            const float alpha =
                std::clamp(0.5f - nearest[static_cast<std::size_t>(i)] * side * 0.5f, 0.f, 1.f);
            std::uint8_t* p = &rgba[static_cast<std::size_t>(i * 4)];
            p[0] = p[1] = p[2] = 255;
            // Even the middle stops at 235 of 255, so a little of what lies beneath shows through;
            // the rim gets 117.
            p[3] = static_cast<std::uint8_t>(alpha * 235.f);
        }
        return rgba;
    });
}

// A missing sound is not fatal: null is passed on, so each of the clip members filled from here
// can be null.
std::shared_ptr<engine::AudioClip> LoadClip(const std::string& name) {
    auto clip = engine::AudioClip::Load(name);
    if (!clip) engine::Log::Warning("Sound '" + name + "' is missing; that effect stays silent.");
    return clip;
}

}  // namespace

// Every tuning value has a range the game works in: beyond it the ball cannot move, the run never
// ends, or the physics gets shapes it cannot handle (a ring of radius 1e20 breaks Bullet's trees).
MainSceneTuning MainSceneTuning::FromAsset(const engine::AssetReader& reader) {
    // Where a call below passes the field itself, its default from MainSceneTuning is the fallback
    // for an entry the file leaves out. A call with just a name and two numbers gives a range and
    // no fallback.
    MainSceneTuning t;
    // Seconds per physics step: from 500 steps a second to 10.
    t.fixedDeltaTime = reader.GetInRange<float>("fixedDeltaTime", t.fixedDeltaTime, 0.002f, 0.1f);
    t.gravity = reader.GetVec3("gravity", t.gravity);
    // The test is written as "not inside the range" so that NaN fails too; asking whether the
    // value is below or above the limits would let it through.
    if (!(t.gravity.y >= -200.f && t.gravity.y <= -1.f)) {
        reader.Fail("gravity",
                    "the vertical pull must point down, from -1 to -200 world units per second squared");
    }
    if (!(std::abs(t.gravity.x) <= 200.f && std::abs(t.gravity.z) <= 200.f)) {
        reader.Fail("gravity", "the sideways pull must stay within 200 world units per second squared");
    }
    const engine::AssetReader ring = reader.Child("ring");
    t.ring.innerRadius = ring.GetInRange<float>("innerRadius", 0.05f, 50.f);
    // The lower limit comes from the inner radius, which must therefore be read first: an inner
    // radius of 1 allows 1.05 to 50, so the ring's wall is never thinner than 0.05.
    t.ring.outerRadius = ring.GetInRange<float>("outerRadius", t.ring.innerRadius + 0.05f, 50.f);
    t.ring.height = ring.GetInRange<float>("height", 0.01f, 10.f);
    t.slots = ring.GetInRange<int>("slots", 16, 4, 64);
    // The slots share the full circle evenly: 16 of them make tiles of 22.5 degrees, 64 make tiles
    // of 5.625.
    t.ring.angleDegrees = 360.f / static_cast<float>(t.slots);
    // The rod runs through the hole of the rings.
    t.rodRadius = reader.GetInRange<float>("rodRadius", t.rodRadius, 0.01f, t.ring.innerRadius);
    const engine::AssetReader ball = reader.Child("ball");
    t.ball.size = ball.GetInRange<float>("size", 0.01f, 5.f);
    t.ball.maxVel = ball.GetInRange<float>("maxVel", 0.1f, 1000.f);
    t.ball.minAndMaxAngularVel = ball.GetVec2("minAndMaxAngularVel");
    const engine::Vec2 spin = t.ball.minAndMaxAngularVel;
    // The chain bounds both values and their order at once: 90 and 30 fail because the minimum
    // lies above the maximum. It is negated for the same reason as the gravity test.
    if (!(spin.x >= 0.f && spin.x <= spin.y && spin.y <= 100000.f)) {
        ball.Fail("minAndMaxAngularVel",
                  "expected [min, max] degrees per second with 0 <= min <= max <= 100000");
    }
    t.ball.jumpSpeed = ball.GetInRange<float>("jumpSpeed", 0.1f, 1000.f);
    t.ball.smoothingFactor = ball.GetInRange<float>("smoothingFactor", 0.01f, 100.f);
    t.ball.maxSweep = ball.GetInRange<float>("maxSweep", 1.f, 0.01f, 10000.f);
    t.ball.keySweep = ball.GetInRange<float>("keySweep", t.ball.keySweep, 0.f, 1000.f);
    t.ball.boostedColor = ball.GetColor("boostedColor", engine::Color::Red());
    t.ballStartHeightAboveStage =
        ball.GetInRange<float>("startHeightAboveStage", t.ballStartHeightAboveStage, 0.01f, 100.f);
    t.trailTime = ball.GetInRange<float>("trailTime", t.trailTime, 0.f, 10.f);
    t.trailWidth = ball.GetInRange<float>("trailWidth", t.trailWidth, 0.f, 10.f);
    t.ballOutlineWidth = ball.GetInRange<float>("outlineWidth", t.ballOutlineWidth, 0.f, 5.f);
    t.ballOutlineColor = ball.GetColor("outlineColor", t.ballOutlineColor);
    const engine::AssetReader cam = reader.Child("camera");
    t.cameraFieldOfView = cam.GetInRange<float>("fieldOfView", t.cameraFieldOfView, 1.f, 179.f);
    t.cameraDistance = cam.GetInRange<float>("distance", t.cameraDistance, 0.1f, 1000.f);
    t.cameraHeight = cam.GetInRange<float>("height", t.cameraHeight, -1000.f, 1000.f);
    t.cameraPitchDegrees = cam.GetInRange<float>("pitchDegrees", t.cameraPitchDegrees, -89.f, 89.f);
    t.cameraYBound = cam.GetInRange<float>("yBound", t.cameraYBound, 0.f, 1000.f);
    t.cameraOffset = cam.GetInRange<float>("offset", t.cameraOffset, -1000.f, 1000.f);
    t.cameraLerbStrength = cam.GetInRange<float>("lerbStrength", t.cameraLerbStrength, 0.f, 1000.f);
    t.cameraMinHorizontalFieldOfView =
        cam.GetInRange<float>("minHorizontalFieldOfView", t.cameraMinHorizontalFieldOfView, 0.f, 179.f);
    const engine::AssetReader shake = cam.Child("smashShake");
    t.smashShakeAmplitude = shake.GetInRange<float>("amplitude", t.smashShakeAmplitude, 0.f, 10.f);
    t.smashShakeDuration = shake.GetInRange<float>("duration", t.smashShakeDuration, 0.f, 10.f);
    const engine::AssetReader deathShake = cam.Child("deathShake");
    t.deathShakeAmplitude = deathShake.GetInRange<float>("amplitude", t.deathShakeAmplitude, 0.f, 10.f);
    t.deathShakeDuration = deathShake.GetInRange<float>("duration", t.deathShakeDuration, 0.f, 10.f);
    t.backgroundDistance =
        reader.Child("background").GetInRange<float>("distance", t.backgroundDistance, 1.f, 10000.f);
    const engine::AssetReader effects = reader.Child("effects");
    t.jumpParticles = engine::ParticleSettings::FromAsset(effects.Child("jumpParticles"));
    t.boostFlame = engine::ParticleSettings::FromAsset(effects.Child("boostFlame"));
    t.smashShards = engine::ParticleSettings::FromAsset(effects.Child("smashShards"));
    t.deathSplash = engine::ParticleSettings::FromAsset(effects.Child("deathSplash"));
    t.winBurst = engine::ParticleSettings::FromAsset(effects.Child("winBurst"));
    // Read after the ring, whose height is the smallest `space` allowed: a ring 0.5 high refuses
    // anything below 0.5.
    const engine::AssetReader level = reader.Child("level");
    t.startOffset = level.GetInRange<float>("startOffset", 5.f, 0.f, 1000.f);
    t.endOffset = level.GetInRange<float>("endOffset", 0.f, 0.f, 1000.f);
    // Stages may touch but never overlap.
    t.space = level.GetInRange<float>("space", 3.f, t.ring.height, 100.f);
    t.spatterImages = reader.GetInRange<int>("spatterImages", t.spatterImages, 1, 64);
    // The sounds are optional as a block and one by one; a name left out keeps the default clip
    // name.
    if (reader.Has("sounds")) {
        const engine::AssetReader sounds = reader.Child("sounds");
        t.jumpClip = sounds.Get<std::string>("jump", t.jumpClip);
        t.dieClip = sounds.Get<std::string>("die", t.dieClip);
        t.gotPointClip = sounds.Get<std::string>("gotPoint", t.gotPointClip);
        t.musicClip = sounds.Get<std::string>("music", t.musicClip);
        t.smashClip = sounds.Get<std::string>("smash", t.smashClip);
        t.winClip = sounds.Get<std::string>("win", t.winClip);
        t.recordClip = sounds.Get<std::string>("record", t.recordClip);
        t.tapClip = sounds.Get<std::string>("tap", t.tapClip);
        t.lockedClip = sounds.Get<std::string>("locked", t.lockedClip);
    }
    return t;
}

// Must run before the first load of any of these types, which is why the constructor calls it
// first. TuningAsset and StageTemplatesAsset are known only inside this file, so their
// registration has to stay here.
void RegisterGameAssetTypes() {
    engine::Assets::RegisterType<PlayerSkins>("PlayerSkins");
    engine::Assets::RegisterType<ThemeGroup>("ThemeGroup");
    engine::Assets::RegisterType<TuningAsset>("MainSceneTuning");
    engine::Assets::RegisterType<StageTemplatesAsset>("StageTemplates");
}

GameContent::GameContent() {
    RegisterGameAssetTypes();
    tuning_ = LoadRequired<TuningAsset>("Scenes/Main").tuning;
    // Only the addresses of the skins and themes are kept, while the tuning and the stage
    // templates are copied. These two assets must stay loaded for as long as this object is used.
    skins_ = &LoadRequired<PlayerSkins>("PlayerSkins");
    themes_ = &LoadRequired<ThemeGroup>("Themes");
    const auto& stages = LoadRequired<StageTemplatesAsset>("Stages");
    templates_ = stages.templates;
    startPattern_ = stages.start;

    platformMaterial = engine::Material::Create("Platform", engine::Color::White());
    enemyMaterial = engine::Material::Create("Enemy", engine::Color::Black());
    rodMaterial = engine::Material::Create("Rod", engine::Color::White());
    endPointMaterial = engine::Material::Create("EndPoint", engine::Color::White());
    boostMaterial = engine::Material::Create("JumpBoost", engine::Color(1.f, 0.85f, 0.2f, 0.85f));
    tileMesh_ = engine::Mesh::RingSegment(tuning_.ring);
    boostMesh_ = engine::Mesh::Star(5, 0.35f);
    rodMesh_ = engine::Mesh::Cylinder(40);
    endPointMesh_ = engine::Mesh::RingSegment(EndPointDisc());
    // The pieces come from the same shape as tileMesh_, and the end point's from the same one as
    // endPointMesh_, so what is hit matches what is drawn. Change a mesh and its pieces together.
    tilePieces_ = engine::MakeRingSegmentPieces(tuning_.ring);
    endPointPieces_ = engine::MakeRingSegmentPieces(EndPointDisc());

    jumpClip = LoadClip(tuning_.jumpClip);
    dieClip = LoadClip(tuning_.dieClip);
    gotPointClip = LoadClip(tuning_.gotPointClip);
    musicClip = LoadClip(tuning_.musicClip);
    smashClip = LoadClip(tuning_.smashClip);
    winClip = LoadClip(tuning_.winClip);
    recordClip = LoadClip(tuning_.recordClip);
    tapClip = LoadClip(tuning_.tapClip);
    lockedClip = LoadClip(tuning_.lockedClip);
    shardSprite = engine::Sprite::Triangle("Shard");
    outlineSprite = engine::Sprite::Disc("Outline", 128, 0.04f);

    // The index serves as the variant, so the first three pictures get 5, 6 and 7 droplets and
    // each has a seed of its own.
    for (int i = 0; i < std::max(1, tuning_.spatterImages); ++i)
        spatterImages_.push_back(MakeSpatterSprite(i));
    // Captured by value, so this builder needs nothing from the GameContent later on. A ball of
    // size 0.5 leaves a mark 1.3 wide.
    const float markSize = tuning_.ball.size * 2.6f;
    spatter_ = engine::Prefab<SpatterTile>("Spatter", [markSize](engine::GameObject& root) {
        root.SetLayer(Layer::IgnoredByBall);
        auto& renderer = root.AddComponent<engine::SpriteRenderer>();
        renderer.SetSize(engine::Vec2(markSize));
        renderer.sortingOrder = 5;
        root.AddComponent<SpatterTile>();
    });

    // Prefabs are added in the order of templates_, so a template and its prefab have the same
    // index.
    for (const StageTemplate& t : templates_)
        stagePrefabs_.push_back(MakeStagePrefab(t));
    // The start ring goes through the same builder as the others, as a template with a single
    // pattern, default level data and no boost.
    StageTemplate start{"Start", StageGenerateData{}, {startPattern_}, -1};
    startStage_ = MakeStagePrefab(start);
}

// The end point is the stage ring closed to a full circle and made 1.4 times as high. Its hole is
// slightly narrower than the rod, so no slit is left between them: a rod of radius 0.5 gives a
// hole of 0.49. It reads tuning_, which must be filled in before the first call.
engine::RingSegmentShape GameContent::EndPointDisc() const {
    engine::RingSegmentShape disc = tuning_.ring;
    disc.innerRadius = tuning_.rodRadius * 0.98f;
    disc.angleDegrees = 360.f;
    disc.height = tuning_.ring.height * 1.4f;
    return disc;
}

void GameContent::BuildStageTiles(engine::GameObject& root, const std::string& pattern, int boostSlot) const {
    const float slotDegrees = tuning_.ring.angleDegrees;
    const int slots = tuning_.slots;
    // One tile per slot, each turned so that its forward axis points outward through its middle.
    const int n = std::min(static_cast<int>(pattern.size()), slots);
    // Tiles past the last slot would go round the circle again and lie on the first ones, so n
    // stops at the slot count. A gap takes up its slot but makes no object.
    for (int i = 0; i < n; ++i) {
        const char kind = pattern[static_cast<std::size_t>(i)];
        if (kind != 'P' && kind != 'E') continue;
        engine::GameObject& tile =
            engine::GameObject::Create(kind == 'P' ? "Platform" : "Enemy", &root.transform());
        tile.SetLayer(kind == 'P' ? Layer::Platform : Layer::Enemy);
        // The half turns the tile to the middle of its slot: with 16 slots, slot 0 faces 11.25
        // degrees and slot 3 faces 78.75.
        tile.transform().SetLocalRotation(
            engine::AngleAxis(slotDegrees * (static_cast<float>(i) + 0.5f), engine::kUp));
        auto& renderer = tile.AddComponent<engine::MeshRenderer>();
        renderer.SetMesh(tileMesh_);
        renderer.SetSharedMaterial(kind == 'P' ? platformMaterial : enemyMaterial);
        engine::AddRingSegmentCollider(tile, tilePieces_);
    }
    if (boostSlot >= 0 && boostSlot < slots) {
        engine::GameObject& boost = engine::GameObject::Create("JumpBoost", &root.transform());
        boost.SetLayer(Layer::IgnoredByBall);
        // The same angle as a tile in that slot would have, so the boost sits in the middle of its
        // gap: slot 2 of 16 gives 56.25 degrees. Its height is a share of the stage spacing and
        // follows it: a space of 3 puts it at 1.05.
        const float angle = slotDegrees * (static_cast<float>(boostSlot) + 0.5f);
        boost.transform().SetLocalPosition(
            engine::RingSegmentPoint(angle, tuning_.BallRadius(), tuning_.space * 0.35f));
        boost.transform().SetLocalScale(engine::Vec3(0.55f));
        auto& trigger = boost.AddComponent<engine::SphereCollider>();
        trigger.SetRadius(0.6f);
        trigger.SetTrigger(true);
        auto& renderer = boost.AddComponent<engine::MeshRenderer>();
        renderer.SetMesh(boostMesh_);
        renderer.SetSharedMaterial(boostMaterial);
        boost.AddComponent<JumpBoost>();
    }
}

engine::Prefab<Stage> GameContent::MakeStagePrefab(const StageTemplate& t) const {
    // The builders hold this pointer, so the GameContent must stay alive and at the same address
    // for as long as its stage prefabs are used. The template is captured by value instead, since
    // the one for the start ring is a local of the constructor.
    const GameContent* self = this;
    // A single pattern leaves nothing to choose, so its tiles go straight onto the root, with no
    // variant objects and no StageCreator.
    if (t.variants.size() == 1) {
        return engine::Prefab<Stage>(t.name, [self, t](engine::GameObject& root) {
            root.AddComponent<Stage>(t.data);
            self->BuildStageTiles(root, t.variants.front(), t.boostSlot);
        });
    }
    // The variants start switched off; StageCreator switches one on, and that one builds its tiles.
    return engine::Prefab<Stage>(t.name, [self, t](engine::GameObject& root) {
        for (std::size_t v = 0; v < t.variants.size(); ++v) {
            engine::GameObject& variant =
                engine::GameObject::Create(t.name + " " + std::to_string(v + 1), &root.transform());
            // Switched off before StageTiles is added, so that a variant which is not chosen does
            // not build its tiles.
            variant.SetActive(false);
            variant.AddComponent<Stage>(t.data);
            variant.AddComponent<StageTiles>(*self, t.variants[v], t.boostSlot);
        }
        // Added last, when all the variants it chooses from are already children of the root.
        root.AddComponent<StageCreator>();
    });
}
