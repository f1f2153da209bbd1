// Render components without a window: materials, trails, particles, meshes, sprites, the camera
// and the frame builder's batching, all of which run headless.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/ring_segment_geometry.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_cache.h"
#include "engine/render/trail_renderer.h"
#include "tests/support/headless_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Vec3;

// Shared scene helpers for the render tests. They place renderers and cameras in the headless
// engine's scene, then turn that scene into a RenderFrame whose batches, vertices and counters can
// be inspected without a graphics device.
class RenderComponentsTest : public testing_support::HeadlessTest {
  protected:
    MeshRenderer& Tile(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                       Vec3 position) {
        GameObject& go = GameObject::Create("Tile");
        go.transform().SetPosition(position);
        auto& r = go.AddComponent<MeshRenderer>();
        r.SetMesh(mesh);
        r.SetSharedMaterial(material);
        return r;
    }
    // The default position puts the origin 10 units in front of the camera, since an unrotated
    // camera looks along +z.
    engine::Camera& MakeCamera(Vec3 position = {0.f, 0.f, -10.f}) {
        GameObject& go = GameObject::Create("Camera");
        go.transform().SetPosition(position);
        return go.AddComponent<engine::Camera>();
    }
    // Returns a new frame on each call. A test that needs the storage of the previous frame to be
    // reused must call builder_ itself with a frame it keeps.
    engine::RenderFrame Build(const engine::OverlayDrawer* overlay = nullptr,
                              engine::TextCache* text = nullptr) {
        engine::RenderFrame frame;
        builder_.Build(540, 960, 540, 960, overlay, text, frame);
        return frame;
    }
    /// The colour the frame draws renderer `r` with.
    static Color DrawnColor(const engine::RenderFrame& frame, const MeshRenderer& r) {
        // An instance is recognised by its exact model matrix and the first match wins, so
        // renderers looked up this way must stand at different positions.
        const auto& model = r.transform().localToWorldMatrix();
        for (const auto& b : frame.batches) {
            for (const auto& i : b.instances) {
                if (i.model == model) return {i.color.r, i.color.g, i.color.b, i.color.a};
            }
        }
        // ADD_FAILURE() is used because a fatal assertion can only return from a void function,
        // and this one has to return a colour.
        ADD_FAILURE() << "renderer not drawn";
        return {};
    }

    engine::FrameBuilder builder_;
};

TEST_F(RenderComponentsTest, SharedMaterialRecoloursEveryUserUntilOneTakesItsOwnCopy) {
    MakeCamera();
    const auto mesh = Mesh::Box();
    const auto shared = Material::Create("Platform", Color::Red());
    MeshRenderer& a = Tile(mesh, shared, {-1.f, 0.f, 0.f});
    MeshRenderer& b = Tile(mesh, shared, {1.f, 0.f, 0.f});

    shared->SetColor({0.f, 1.f, 0.f, 1.f});
    auto frame = Build();
    EXPECT_EQ(DrawnColor(frame, a), Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(DrawnColor(frame, b), Color(0.f, 1.f, 0.f, 1.f));

    // First write through material(): a copy of the shared material's current state.
    EXPECT_FALSE(a.hasOwnMaterial());
    // The first call to material() clones the shared material and puts the clone in its place on
    // this renderer. Code that only wants to read should use sharedMaterial(), or the renderer
    // stops following its shared material.
    a.material().SetColor(Color::White());
    EXPECT_TRUE(a.hasOwnMaterial());
    EXPECT_NE(a.sharedMaterial(), shared);
    EXPECT_EQ(&a.material(), a.sharedMaterial().get()) << "the copy is made once";
    EXPECT_EQ(shared->color(), Color(0.f, 1.f, 0.f, 1.f))
        << "writing the copy leaves the shared material alone";

    // Changing the shared material after the split shows both sides: b turns blue, while a stays
    // white.
    shared->SetColor({0.f, 0.f, 1.f, 1.f});
    frame = Build();
    EXPECT_EQ(DrawnColor(frame, a), Color::White()) << "the copy no longer follows the shared material";
    EXPECT_EQ(DrawnColor(frame, b), Color(0.f, 0.f, 1.f, 1.f));

    a.SetSharedMaterial(shared);
    // Assigning a shared material drops the renderer's own copy, and the next frame takes the
    // shared material's present colour, blue, not the green it had when the copy was made.
    EXPECT_FALSE(a.hasOwnMaterial());
    EXPECT_EQ(DrawnColor(Build(), a), Color(0.f, 0.f, 1.f, 1.f));

    // A renderer without any material still gets a usable own one.
    MeshRenderer& bare = Tile(mesh, nullptr, {0.f, 2.f, 0.f});
    EXPECT_EQ(bare.material().color(), Color::White());
    // A clone refers to the same texture as its source, so cloning to change a colour does not
    // duplicate the picture.
    EXPECT_EQ(shared->Clone()->texture(), shared->texture());
}

TEST_F(RenderComponentsTest, AThousandTilesInThreeMaterialsAreOneInstancedDrawPerMesh) {
    MakeCamera({0.f, 0.f, -80.f});
    const auto tileMesh = Mesh::RingSegment({0.5f, 2.f, 0.3f, 30.f});
    const auto otherMesh = Mesh::RingSegment({0.5f, 2.f, 0.3f, 30.f});
    // The two calls above pass equal shapes and get the same pointer. Batching depends on this:
    // tiles that each had their own copy of the mesh could not be drawn together.
    ASSERT_EQ(tileMesh, otherMesh) << "same shape, same mesh: tiles share one batch";
    // Three opaque materials that differ in colour. Colour travels with each instance, so they do
    // not split the batch.
    const std::shared_ptr<Material> materials[3] = {Material::Create("Platform", Color::White()),
                                                    Material::Create("Enemy", Color::Red()),
                                                    Material::Create("Rod", Color::Black())};
    // Spreads the tiles over a grid of 10 columns and 100 rows. The last one, i = 999, lands at x
    // = 9 * 0.5 = 4.5 and y = 99 * 0.2 - 10 = 9.8, which is still in view from 80 units away, so
    // nothing is culled.
    for (int i = 0; i < 1000; ++i)
        Tile(tileMesh, materials[i % 3],
             {static_cast<float>(i % 10) * 0.5f, static_cast<float>(i / 10) * 0.2f - 10.f, 0.f});
    // Calling material() gives the box its own copy, so an alpha of 0.5 makes only the box
    // blended. Set on materials[0] itself, it would blend a third of the tiles as well.
    Tile(Mesh::Box(), materials[0], {0.f, 0.f, 0.f}).material().SetColor({1.f, 1.f, 1.f, 0.5f});

    const auto frame = Build();
    EXPECT_EQ(frame.stats.culled, 0);
    ASSERT_EQ(frame.batches.size(), 2u) << "one opaque batch of tiles, one blended box";
    EXPECT_EQ(frame.batches[0].instances.size(), 1000u);
    EXPECT_FALSE(frame.batches[0].transparent);
    EXPECT_TRUE(frame.batches[1].transparent) << "blended batches come after opaque ones";
    EXPECT_EQ(frame.stats.drawCalls, 2);
    // The 12 are the box: six faces of two triangles.
    EXPECT_EQ(frame.stats.triangles, static_cast<int>(tileMesh->triangleCount() * 1000 + 12));
}

TEST_F(RenderComponentsTest, ManyMeshesInterleavedKeepOneBatchEachFrameAfterFrame) {
    // More kinds than the batch table first has room for, met in turn, some blended: every frame
    // built into the same storage has one batch per kind, opaque ones in the order first met, and
    // none of the last frame's instances.
    MakeCamera({0.f, 0.f, -80.f});
    constexpr int kKinds = 100;
    std::vector<std::shared_ptr<Mesh>> meshes;
    // Each kind gets its own sweep, from 10 degrees up to 59.5 in half-degree steps. Equal shapes
    // would share a mesh and lower the number of kinds.
    for (int k = 0; k < kKinds; ++k)
        meshes.push_back(Mesh::RingSegment({0.5f, 2.f, 0.3f, 10.f + static_cast<float>(k) * 0.5f}));
    const auto solid = Material::Create("Solid", Color::White());
    const auto glass = Material::Create("Glass", {1.f, 1.f, 1.f, 0.5f});
    std::vector<MeshRenderer*> renderers;
    // Each round goes through all the kinds, so neighbouring renderers never share a mesh and
    // batching cannot rely on runs of equal ones. The first 100 entries of the list are the first
    // round.
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < kKinds; ++k)
            renderers.push_back(&Tile(meshes[static_cast<std::size_t>(k)], k % 10 == 9 ? glass : solid,
                                      {static_cast<float>(k % 10), static_cast<float>(k / 10) - 5.f, 0.f}));
    }
    // Kept outside the lambda so that every check builds into the same storage, which still holds
    // the batches of the check before.
    engine::RenderFrame frame;
    auto check = [&](std::size_t perKind, bool inCreationOrder) {
        builder_.Build(540, 960, 540, 960, nullptr, nullptr, frame);
        ASSERT_EQ(frame.batches.size(), static_cast<std::size_t>(kKinds));
        std::vector<int> seen(kKinds, 0);
        for (std::size_t b = 0; b < frame.batches.size(); ++b) {
            const engine::MeshBatch& batch = frame.batches[b];
            // For a mesh that is not in the list, find() returns the end, which gives index 100
            // and fails the check below before the index is used.
            const auto k = static_cast<std::size_t>(std::find(meshes.begin(), meshes.end(), batch.mesh) -
                                                    meshes.begin());
            ASSERT_LT(k, meshes.size()) << "batch " << b;
            ++seen[k];
            // Opaque kinds first (k % 10 != 9), then the blended ones.
            EXPECT_EQ(batch.transparent, k % 10 == 9) << "batch " << b;
            // Every tenth kind is blended, which makes 90 opaque batches and then 10 blended ones.
            EXPECT_EQ(batch.transparent, b >= 90) << "batch " << b;
            // Met in the renderers' order: the opaque kinds in turn, then the blended ones.
            if (inCreationOrder) {
                // Turns a batch number back into a kind, skipping every tenth for the opaque ones:
                // batch 8 is kind 8, batch 9 is kind 10 and batch 89 is kind 98. Blended batch 90
                // is kind 9 and batch 99 is kind 99.
                EXPECT_EQ(k, b < 90 ? b + b / 9 : (b - 90) * 10 + 9) << "batch " << b;
            }
            EXPECT_EQ(batch.instances.size(), perKind) << "batch " << b;
        }
        // Counts the kinds seen exactly once, so a kind that is split over two batches fails just
        // like a missing one.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kKinds) << "one batch per kind";
    };
    check(3, true);
    // The same scene again: instances left over from the first build would show up as six per
    // batch in place of three.
    check(3, true);
    // One round's renderers gone: the next frame draws two of each, from the same storage.
    for (std::size_t i = 0; i < kKinds; ++i)
        renderers[i]->SetEnabled(false);
    // With the first round switched off, only the number per kind is checked and no longer the
    // order of the batches.
    check(2, false);
}

TEST_F(RenderComponentsTest, ObjectsOutsideTheViewAreCulledAndDisabledRenderersSkipped) {
    MakeCamera();
    const auto mesh = Mesh::Sphere();
    const auto material = Material::Create("M", Color::White());
    // The only tile of the six that is drawn. Three of the others are culled by their position,
    // and the last two are skipped before culling.
    Tile(mesh, material, {0.f, 0.f, 0.f});
    Tile(mesh, material, {0.f, 0.f, -20.f});   // behind the camera
    Tile(mesh, material, {500.f, 0.f, 0.f});   // far to the side
    Tile(mesh, material, {0.f, 0.f, 2000.f});  // beyond the far plane
    Tile(mesh, material, {0.f, 1.f, 0.f}).SetEnabled(false);
    Tile(mesh, material, {0.f, 2.f, 0.f}).gameObject().SetActive(false);
    const auto frame = Build();
    EXPECT_EQ(frame.stats.meshInstances, 1);
    // Disabled renderers and inactive objects are not counted as culled; otherwise this would be
    // 5.
    EXPECT_EQ(frame.stats.culled, 3);
}

TEST_F(RenderComponentsTest, HeadlessScreenshotIsRefusedWithAMessage) {
    // Without a window the call returns false and logs why, and it must not leave a file behind
    // that could pass for a picture.
    EXPECT_FALSE(engine::RenderFramesAndSaveScreenshot(engine(), 3, dataDir() / "x.png"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "no window"));
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "x.png"));
}

TEST_F(RenderComponentsTest, CameraLooksAlongForwardWithRightOnTheRight) {
    engine::Camera& camera = MakeCamera({0.f, 0.f, -10.f});
    const Vec3 centre = camera.WorldToScreenPoint({0.f, 0.f, 0.f}, 540.f, 960.f);
    // The origin lies on the line of sight, so it falls on the middle of the window: 540 / 2 and
    // 960 / 2. The z value is the distance along the view direction, 0 - (-10) = 10.
    EXPECT_NEAR(centre.x, 270.f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.f, 1e-4f);
    const Vec3 right = camera.WorldToScreenPoint({1.f, 1.f, 0.f}, 540.f, 960.f);
    EXPECT_GT(right.x, 270.f) << "+x is screen right";
    EXPECT_LT(right.y, 480.f) << "+y is screen up (window y runs down)";
    // The sign of z is how a caller learns that a point is behind the camera; x and y alone do not
    // tell.
    EXPECT_LT(camera.WorldToScreenPoint({0.f, 0.f, -20.f}, 540.f, 960.f).z, 0.f) << "behind the camera";

    // Turned to look along +x, world +z is on its left.
    camera.transform().SetEulerAngles({0.f, 90.f, 0.f});
    camera.transform().SetPosition({-10.f, 0.f, 0.f});
    // The camera now stands at x = -10 facing +x with the origin still in the middle, so a point
    // shifted along +z must appear left of 270.
    EXPECT_LT(camera.WorldToScreenPoint({0.f, 0.f, 1.f}, 540.f, 960.f).x, 270.f);

    GameObject& tagged = GameObject::Create("Tagged");
    tagged.SetTag("MainCamera");
    auto& main = tagged.AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), &main) << "the tagged camera wins over the first one";
    tagged.SetActive(false);
    // An inactive camera is passed over even when it is tagged, and the choice falls back to the
    // first camera.
    EXPECT_EQ(engine::Camera::main(), &camera);
}

// A headless engine as the game runs it: nothing is drawn, and the picture's own work is skipped.
using HeadlessEffectsOffTest =
    testing_support::Reconfigured<RenderComponentsTest, testing_support::WithoutHeadlessEffects>;

TEST_F(HeadlessEffectsOffTest, TrailsLayNothingAndParticleSystemsEmitNothing) {
    GameObject& go = GameObject::Create("Ball");
    auto& trail = go.AddComponent<engine::TrailRenderer>();
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    engine::ParticleSettings s;
    // Both sources of particles are set, the burst and the steady rate, so that neither can emit
    // unnoticed.
    s.burstCount = 10;
    s.emissionRate = 50.f;
    ps.SetSettings(s);
    // Each round moves the object half a unit and calls Play() again, which with effects on would
    // lay trail points and fire bursts. Here both components have to stay empty and paused.
    for (int i = 0; i < 5; ++i) {
        go.transform().Translate({0.f, -0.5f, 0.f});
        ps.Play();
        RunFrames(1);
    }
    EXPECT_EQ(trail.pointCount(), 0u);
    EXPECT_TRUE(trail.updatesPaused()) << "a trail costs a headless frame nothing";
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.updatesPaused());
}

TEST_F(RenderComponentsTest, TrailKeepsOnePointPerMinDistanceAndForgetsOldOnes) {
    GameObject& go = GameObject::Create("Ball");
    auto& trail = go.AddComponent<engine::TrailRenderer>();
    trail.SetTime(0.5f);
    // A new point is laid once the object is this far from the last laid one; until then the
    // newest point just follows the object.
    trail.SetMinVertexDistance(0.1f);

    RunFrames(1);
    EXPECT_EQ(trail.pointCount(), 1u);
    RunFrames(5);
    EXPECT_EQ(trail.pointCount(), 1u) << "standing still lays no points";

    // 0.03 units a frame: a new point about every fourth frame, the newest following the ball.
    for (int i = 0; i < 20; ++i) {
        go.transform().Translate({0.f, -0.03f, 0.f});
        RunFrames(1);
    }
    // The ball covers 20 * 0.03 = 0.6 units in a third of a second, less than the trail's half
    // second. A point every fourth frame gives about five, and the start and the moving head allow
    // for up to seven.
    const std::size_t moving = trail.pointCount();
    EXPECT_GE(moving, 5u);
    EXPECT_LE(moving, 7u);
    EXPECT_EQ(trail.points().back().position, go.transform().position());
    // The bound leaves out the last pair, because the head sits wherever the object is and can be
    // closer than the minimum to the point before it.
    for (std::size_t i = 1; i + 1 < trail.pointCount(); ++i) {  // the newest may be closer
        EXPECT_GE(glm::distance(trail.points()[i].position, trail.points()[i - 1].position), 0.1f - 1e-5f);
    }

    RunFrames(40);  // 0.66 s standing: every laid point expires, the head remains
    EXPECT_EQ(trail.pointCount(), 1u);

    trail.SetEmitting(false);
    go.transform().Translate({0.f, -5.f, 0.f});
    RunFrames(1);
    // Moving five units with emission off must not lay a new point. The old head may remain or
    // expire, so both 0 and 1 are accepted.
    EXPECT_LE(trail.pointCount(), 1u);
    trail.SetEmitting(true);
    trail.Clear();
    EXPECT_EQ(trail.pointCount(), 0u);

    // A long fall at high speed hits the point cap instead of growing without bound.
    trail.SetTime(100.f);
    // Every step is longer than the minimum distance, and 600 frames last about 10 seconds against
    // a trail time of 100. No point can expire, so only the cap limits the count.
    for (int i = 0; i < 600; ++i) {
        go.transform().Translate({0.f, -1.f, 0.f});
        RunFrames(1);
    }
    EXPECT_EQ(trail.pointCount(), engine::TrailRenderer::kMaxPoints);
}

TEST_F(RenderComponentsTest, ParticleBurstLivesItsLifetimeWithinThePool) {
    GameObject& go = GameObject::Create("Burst");
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    engine::ParticleSettings s;
    s.burstCount = 30;
    s.maxParticles = 20;
    s.lifetime = 0.5f;
    // Without variation all particles die together, so the counts below can be exact.
    s.lifetimeVariation = 0.f;
    s.duration = 0.2f;
    s.startColor = Color::Red();
    ps.SetSettings(s);

    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 20u) << "a full pool drops the rest of the burst";
    EXPECT_EQ(ps.particles().front().color, Color::Red());

    // Read before the frames run, so that the fall can be measured against it later.
    const float startVelocity = ps.particles().front().velocity.y;
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 20u) << "live particles are not recycled early";

    RunFrames(10);  // 0.17 s
    EXPECT_EQ(ps.particleCount(), 20u);
    EXPECT_LT(ps.particles().front().color.a, 1.f) << "particles fade";
    // Ten frames are a sixth of a second, so losing 1.5 units per second of speed takes a downward
    // pull of at least 9 units per second squared.
    EXPECT_LT(ps.particles().front().velocity.y, startVelocity - 1.5f) << "and fall";
    // Makes 35 frames in total, or 0.58 seconds, which is past both the lifetime of 0.5 and the
    // cycle of 0.2.
    RunFrames(25);  // past the lifetime
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying()) << "a finished cycle with no particles left stops";
    EXPECT_TRUE(ps.updatesPaused()) << "and has nothing to do each frame";

    // Paused game time freezes the particles.
    ps.Play();
    EXPECT_FALSE(ps.updatesPaused()) << "playing again brings the frames back";
    engine::Time::SetTimeScale(0.f);
    // A whole second of frames, twice the lifetime. At time scale 0 the particles do not age, so
    // all 20 are still there.
    RunFrames(60);
    EXPECT_EQ(ps.particleCount(), 20u);
    // The time scale is global to the engine's clock, so it has to be put back before game time
    // can move again.
    engine::Time::SetTimeScale(1.f);
    const Color before = ps.particles().front().color;
    RunFrames(5);
    EXPECT_LT(ps.particles().front().color.a, before.a) << "and time moves them on";

    // Stop keeps the particles out; disabling clears them.
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 20u);
    // Disabling clears the particles at once, with no frame in between. Stop() above only ended
    // the emission.
    ps.SetEnabled(false);
    EXPECT_EQ(ps.particleCount(), 0u);
    ps.SetEnabled(true);

    // A looping emitter keeps bursting until stopped.
    s.loop = true;
    s.burstCount = 2;
    s.maxParticles = 100;
    ps.SetSettings(s);
    ps.Play();
    // One second holds several cycles of 0.2 seconds. Particles live 0.5 seconds, longer than a
    // cycle, so bursts of two overlap and more than one is alive at the end.
    RunFrames(60);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_GT(ps.particleCount(), 2u);
}

// Two systems alike in all but when they are looked at (straight up, no spread or variation: the
// random draws do not show): one read after every step, one only now and then. Each particle must
// be the same to the last bit whenever the second is read.
TEST_F(RenderComponentsTest, ParticlesReadLateAreWhereTheyWouldBeHadTheyBeenReadEveryStep) {
    engine::ParticleSettings s;
    s.burstCount = 12;
    s.lifetime = 0.8f;
    s.lifetimeVariation = 0.f;
    s.speedVariation = 0.f;
    s.spreadDegrees = 0.f;
    s.duration = 0.3f;
    s.endColor = Color{0.2f, 0.4f, 1.f, 0.5f};
    // The first system is the one read after every step, the second the one read late.
    engine::ParticleSystem* systems[2];
    for (auto*& ps : systems) {
        ps = &GameObject::Create("Burst").AddComponent<engine::ParticleSystem>();
        ps->SetSettings(s);
    }
    const auto expectSame = [&](const char* when) {
        const auto& watched = systems[0]->particles();
        const auto& late = systems[1]->particles();
        ASSERT_EQ(watched.size(), late.size()) << when;
        // Two empty lists would compare as equal and prove nothing, so each comparison needs
        // living particles.
        ASSERT_FALSE(late.empty()) << when;
        for (std::size_t i = 0; i < late.size(); ++i) {
            // Exact equality is intended here. Catching up has to repeat the same arithmetic step
            // by step; one large step covering the same time would round differently.
            EXPECT_EQ(watched[i].position, late[i].position) << when << ", particle " << i;
            EXPECT_EQ(watched[i].velocity, late[i].velocity) << when;
            EXPECT_EQ(watched[i].age, late[i].age) << when;
            EXPECT_EQ(watched[i].size, late[i].size) << when;
            EXPECT_EQ(watched[i].color, late[i].color) << when;
        }
    };
    // Advances both systems by the same step but reads only the first. Reading is what brings a
    // system up to date, so the second collects steps that are still to be worked out.
    const auto step = [&](float dt, int times) {
        for (int i = 0; i < times; ++i) {
            for (auto* ps : systems)
                ps->Simulate(dt);
            (void)systems[0]->particles();
        }
    };
    for (auto* ps : systems)
        ps->Play();
    step(1.f / 60.f, 10);
    expectSame("a burst in flight");
    // The tuning changes while the particles fly: the steps before keep the old pull, the look
    // is the latest step's.
    for (auto* ps : systems) {
        // From here until the next comparison the second system is not read, so it has 4 + 3 + 2 =
        // 9 steps of three different lengths to catch up on, with a size change among them.
        ps->mutableSettings().gravityModifier = -0.5f;
        ps->SetStartColor(Color{0.9f, 0.1f, 0.1f, 1.f});
    }
    step(1.f / 30.f, 4);
    for (auto* ps : systems)
        ps->mutableSettings().endSizeScale = 3.f;
    step(0.f, 3);  // paused steps
    step(1.f / 60.f, 2);
    // The first system was already read at the end of its last step, with an end scale of 3. The
    // second is read after this change and must still use 3, so a step has to remember the
    // settings it ran with.
    for (auto* ps : systems)
        ps->mutableSettings().endSizeScale = 0.1f;  // after the last step: no step has used it yet
    expectSame("after the tuning changed");
    // A second burst joins the first; then a looping emitter takes over, every step in full.
    for (auto* ps : systems)
        ps->Play();
    step(1.f / 60.f, 5);
    for (auto* ps : systems) {
        ps->mutableSettings().loop = true;
        ps->mutableSettings().emissionRate = 90.f;
        ps->Play();
    }
    // At 90 per second each step of 1/60 second is worth 1.5 particles, so the part left over has
    // to be carried to the next step in the same way in both systems.
    step(1.f / 60.f, 7);
    expectSame("a looping emitter");
    for (auto* ps : systems)
        ps->Stop();
    // The first burst has now lived 48 steps of the kinds above, about 0.87 seconds, and is gone,
    // while younger particles are still alive for the comparison.
    step(1.f / 60.f, 20);
    expectSame("stopped, the last ones dying");
    step(1.f / 60.f, 60);
    // The last 60 steps are one second, longer than the 0.8 seconds of life. The second system was
    // not read during them and still has to report that it is empty and has stopped.
    EXPECT_EQ(systems[1]->particleCount(), 0u);
    EXPECT_FALSE(systems[1]->isPlaying());
}

TEST_F(RenderComponentsTest, ParticleSettingsComeFromSceneDataAndAnEffectSwitchedOnPlays) {
    testing_support::TempDir dir;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is read. Colours appear both as a hex string and as an array of channels.
    std::ofstream(dir.path() / "Effects.json") << R"({
        "flame": {"burstCount": 0, "emissionRate": 60, "loop": true, "duration": 1, "playOnEnable": true,
                  "lifetime": 0.5, "lifetimeVariation": 0, "startColor": "#FFFF00", "endColor": [1, 0, 0, 1],
                  "fadeOut": false},
        "badLifetime": {"lifetime": 0}, "badPool": {"maxParticles": -1}, "badColour": {"startColor": 3}})";
    engine::Assets assets(dir.path());
    engine::ParticleSettings defaults;
    defaults.startSize = 0.7f;
    engine::ParticleSettings flame;
    // The lambda reads the data, and a value it refuses makes Read() return false. The bad entries
    // below depend on this.
    ASSERT_TRUE(assets.Read("Effects", [&](const engine::AssetReader& r) {
        flame = engine::ParticleSettings::FromAsset(r.Child("flame"), defaults);
    }));
    EXPECT_EQ(flame.emissionRate, 60.f);
    EXPECT_TRUE(flame.playOnEnable);
    EXPECT_EQ(flame.startSize, 0.7f) << "fields the data leaves out keep the given defaults";
    ASSERT_TRUE(flame.endColor.has_value());
    for (const char* bad : {"badLifetime", "badPool", "badColour"}) {
        // Clears the messages of the previous entry, so that each bad entry has to produce its
        // own. The logged text must contain the entry's name followed by a dot, which leads to the
        // field at fault.
        log().Clear();
        EXPECT_FALSE(assets.Read("Effects", [&](const engine::AssetReader& r) {
            engine::ParticleSettings::FromAsset(r.Child(bad));
        })) << bad;
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, std::string(bad) + ".")) << bad;
    }

    // Off at first, as a boosted-only effect is: switching its object on starts it.
    GameObject& go = GameObject::Create("Flame");
    // Switched off before the component is added, so that playOnEnable cannot fire before the
    // settings are in place.
    go.SetActive(false);
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    ps.SetSettings(flame);
    RunFrames(5);
    EXPECT_FALSE(ps.isPlaying());
    go.SetActive(true);
    // Playing starts inside SetActive() itself; no frame has run yet.
    EXPECT_TRUE(ps.isPlaying());
    RunFrames(15);  // 0.25 s at 60 per second
    // A quarter of a second at 60 per second makes 15 particles. One more or less is allowed
    // because the sum of the frame times is rounded.
    EXPECT_GE(ps.particleCount(), 14u);
    EXPECT_LE(ps.particleCount(), 16u);
    // Oldest first: about half its life gone, half-way from yellow to red.
    const Color oldest = ps.particles().front().color;
    // The oldest particle is about 0.25 seconds into a life of 0.5, so green is half-way from 1 to
    // 0. Red is 1 at both ends and can be compared exactly.
    EXPECT_NEAR(oldest.g, 0.5f, 0.1f);
    EXPECT_EQ(oldest.r, 1.f);
    EXPECT_EQ(oldest.a, 1.f) << "no fading asked";
    go.SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0u);
    go.SetActive(true);
    EXPECT_TRUE(ps.isPlaying()) << "and again each time it is switched on";
}

TEST_F(RenderComponentsTest, ATrailTurningBackStartsAfreshAndItsStripNeverCrossesItself) {
    MakeCamera();
    GameObject& go = GameObject::Create("Ball");
    auto& trail = go.AddComponent<engine::TrailRenderer>();
    // Longer than the whole test, so a point that disappears has been dropped by the turn and not
    // by age.
    trail.SetTime(10.f);
    trail.SetMinVertexDistance(0.05f);
    // Runs a frame after each move, because the trail looks at the object's position once per
    // frame.
    auto moveTo = [&](Vec3 p) {
        go.transform().SetPosition(p);
        RunFrames(1);
    };
    // A fall and a bounce, as the ball does: the ribbon restarts at the lowest point.
    for (int i = 0; i <= 10; ++i)
        moveTo({0.f, 2.f - 0.2f * static_cast<float>(i), 0.f});
    // One point for each height from 2.0 down to 0 in steps of 0.2, both ends included.
    EXPECT_EQ(trail.pointCount(), 11u);
    for (int i = 1; i <= 5; ++i)
        moveTo({0.f, 0.2f * static_cast<float>(i), 0.f});
    ASSERT_GE(trail.pointCount(), 2u);
    // Had the trail not restarted, its first point would still be the top of the fall at height 2.
    EXPECT_NEAR(trail.points().front().position.y, 0.f, 1e-5f) << "the turning point";
    for (const auto& point : trail.points())
        EXPECT_GE(point.position.y, -1e-5f) << "nothing of the fall is left";

    // Two right-angle turns, away from the camera and back across its line of sight: the side
    // vector of the strip would turn over between the two bends.
    trail.Clear();
    for (const Vec3 p :
         {Vec3(-1.f, 0.f, 0.f), Vec3(0.f, 0.f, 0.f), Vec3(0.f, 0.f, 1.f), Vec3(-1.f, 0.f, 1.f)})
        moveTo(p);
    // A right-angle turn does not count as turning back, so all four points are kept.
    ASSERT_EQ(trail.pointCount(), 4u);
    const auto frame = Build();
    // Four points have three segments between them, each drawn as two triangles: 3 * 6 = 18
    // vertices.
    ASSERT_EQ(frame.worldVertices.size(), 18u) << "three quads";
    for (std::size_t q = 0; q < 3; ++q) {
        const auto* v = &frame.worldVertices[q * 6];
        // Corners (prevL, prevR, r, prevL, r, l): both edges of a quad point the same way.
        const Vec3 back = v[1].position - v[0].position, front = v[4].position - v[5].position;
        // Compares the left-to-right direction at the two ends of the quad. If the side vector
        // flipped between them, the product would be negative and the quad would be twisted like a
        // bow tie.
        EXPECT_GT(glm::dot(back, front), 0.f) << "quad " << q;
    }
}

TEST_F(RenderComponentsTest, ABackgroundFillsEveryWindowShapeAndTheCameraKeepsItsWidth) {
    engine::Camera& camera = MakeCamera({0.f, 0.f, 0.f});
    camera.SetFieldOfView(52.f);
    // Works as a lower limit: when the window is so narrow that the vertical angle would show less
    // than 30 degrees across, the vertical angle is widened.
    camera.SetMinHorizontalFieldOfView(30.f);
    // Parenting to the camera keeps the picture straight ahead, 80 units away, wherever the camera
    // goes.
    GameObject& bg = GameObject::Create("Background", &camera.transform());
    bg.transform().SetLocalPosition({0.f, 0.f, 80.f});
    auto& sprite = bg.AddComponent<engine::SpriteRenderer>();
    sprite.SetSize({2.f, 2.f});  // ignored when it fills the view
    sprite.SetFillsView(true);
    struct Case {
        int w, h;
        float verticalFov;
    };
    // At 540 by 960, 52 degrees vertically gives about 30.7 across, enough to stay at 52. At 300
    // by 900 the limit applies: 2 * atan(tan(15) * 3) is about 77.6 degrees.
    const Case cases[] = {{540, 960, 52.f}, {900, 500, 52.f}, {1920, 1080, 52.f}, {300, 900, 77.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::RenderFrame frame;
        builder_.Build(c.w, c.h, c.w, c.h, nullptr, nullptr, frame);
        ASSERT_EQ(frame.worldVertices.size(), 6u);
        for (const auto& vertex : frame.worldVertices) {
            // After division by w the visible area runs from -1 to 1, so a corner at 1 or beyond
            // in both x and y covers the window's edge.
            const engine::Vec4 clip = frame.projection * frame.view * engine::Vec4(vertex.position, 1.f);
            EXPECT_GE(std::abs(clip.x / clip.w), 1.f) << "reaches the left and right edges";
            EXPECT_GE(std::abs(clip.y / clip.w), 1.f) << "reaches the top and bottom edges";
            EXPECT_LT(std::abs(clip.x / clip.w), 1.1f) << "and not much beyond";
        }
        const float aspect = static_cast<float>(c.w) / static_cast<float>(c.h);
        EXPECT_NEAR(camera.FieldOfViewFor(aspect), c.verticalFov, 0.1f);
        // A point 30 degrees across at the depth of 10 stays on screen however narrow the window.
        const float halfWidth = 10.f * std::tan(glm::radians(15.f)) * 0.99f;
        // The factor of 0.99 keeps the point just inside the edge, at x = 2.65 for depth 10, so
        // that rounding cannot push it off the screen.
        const Vec3 edge = camera.WorldToScreenPoint({halfWidth, 0.f, 10.f}, static_cast<float>(c.w),
                                                    static_cast<float>(c.h));
        EXPECT_LE(edge.x, static_cast<float>(c.w));
    }
}

TEST_F(RenderComponentsTest, AGradientBackgroundIsDrawnWithItsColoursAtTheCornersUntilItsPixelsChange) {
    engine::Camera& camera = MakeCamera({0.f, 0.f, 0.f});
    GameObject& bg = GameObject::Create("Background", &camera.transform());
    bg.transform().SetLocalPosition({0.f, 0.f, 80.f});
    auto& background = bg.AddComponent<engine::SpriteRenderer>();
    background.SetFillsView(true);
    // Channels a byte holds exactly, so the corners match the picture's rows.
    const Color top(1.f, 0.2f, 0.f), bottom(0.f, 0.4f, 1.f);
    background.SetSprite(engine::Sprite::VerticalGradient("Sky", top, bottom));
    // The tint changes only red, so a tint that is forgotten or applied twice shows in that
    // channel.
    background.SetColor({0.5f, 1.f, 1.f, 1.f});

    auto frame = Build();
    ASSERT_EQ(frame.worldVertices.size(), 6u);
    ASSERT_EQ(frame.worldRanges.size(), 1u);
    // A two-colour gradient needs no texture: the end colours go into the quad's corners and the
    // graphics hardware blends between them.
    EXPECT_EQ(frame.worldRanges[0].texture, nullptr) << "no picture to sample";
    const engine::Mat4 viewProjection = frame.projection * frame.view;
    for (const auto& vertex : frame.worldVertices) {
        const engine::Vec4 clip = viewProjection * engine::Vec4(vertex.position, 1.f);
        // The corners lie in front of the camera, so the sign of clip.y tells upper from lower.
        // With the tint, red is 0.5 * 1 = 0.5 at the top and 0 at the bottom.
        const Color& end = clip.y > 0.f ? top : bottom;
        EXPECT_NEAR(vertex.color.r, 0.5f * end.r, 1e-6f);
        EXPECT_NEAR(vertex.color.g, end.g, 1e-6f);
        EXPECT_NEAR(vertex.color.b, end.b, 1e-6f);
        EXPECT_EQ(vertex.color.a, 1.f);
    }

    // New pixels are a picture like any other: sampled, the tint alone at the corners.
    background.sprite()->SetPixels(1, 1, {0, 0, 0, 255});
    frame = Build();
    ASSERT_EQ(frame.worldRanges.size(), 1u);
    // Replacing the pixels ends the gradient shortcut. Were it kept, the old sky colours would
    // still be drawn in place of the new picture.
    EXPECT_EQ(frame.worldRanges[0].texture, background.sprite());
    for (const auto& vertex : frame.worldVertices)
        EXPECT_EQ(vertex.color, engine::Vec4(0.5f, 1.f, 1.f, 1.f));
    // A solid sprite also counts as a gradient, with the same colour at both ends, so it too can
    // be drawn without a texture.
    EXPECT_EQ(engine::Sprite::Solid("Flat", Color::White())->gradient()->bottom, Color::White());
}

TEST_F(RenderComponentsTest, AViewOffsetMovesOnlyTheDrawing) {
    engine::Camera& camera = MakeCamera({0.f, 0.f, -10.f});
    const Vec3 before = camera.WorldToScreenPoint({0.f, 0.f, 0.f}, 540.f, 960.f);
    camera.SetViewOffset({0.5f, 0.f, 0.f});
    EXPECT_EQ(camera.transform().position(), Vec3(0.f, 0.f, -10.f));
    // The offset is added to the view only. Game code that reads the transform does not notice it,
    // while projection and drawing do.
    EXPECT_EQ(camera.ViewPosition(), Vec3(0.5f, 0.f, -10.f));
    EXPECT_LT(camera.WorldToScreenPoint({0.f, 0.f, 0.f}, 540.f, 960.f).x, before.x - 5.f)
        << "a view moved right sees the world move left";
    EXPECT_EQ(Build().cameraPosition, Vec3(0.5f, 0.f, -10.f));
}

TEST_F(RenderComponentsTest, BlendedQuadsSortBackToFrontWithinSortingOrder) {
    MakeCamera();
    // The reference return type has to be spelled out, because a lambda would otherwise deduce a
    // value and try to copy the component.
    auto sprite = [](const char* name, float z, int order) -> engine::SpriteRenderer& {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition({0.f, 0.f, z});
        auto& s = go.AddComponent<engine::SpriteRenderer>();
        s.SetSprite(engine::Sprite::Solid(name, Color::White()));
        s.sortingOrder = order;
        return s;
    };
    auto& nearSprite = sprite("near", 0.f, 0);
    auto& farSprite = sprite("far", 20.f, 0);
    // At z = -5 this sprite is the closest to the camera, so by depth alone it would be drawn last
    // and cover the others. Its sorting order has to outweigh the depth.
    auto& background = sprite("background", -5.f, -10);
    const auto frame = Build();
    // Each sprite has its own picture, so no two can share a range and the ranges show the drawing
    // order directly.
    ASSERT_EQ(frame.worldRanges.size(), 3u);
    EXPECT_EQ(frame.worldRanges[0].texture, background.sprite()) << "lower sorting order first";
    EXPECT_EQ(frame.worldRanges[1].texture, farSprite.sprite());
    // Far is at distance 30 and near at 10. Near was created first, so creation order would give
    // the opposite result.
    EXPECT_EQ(frame.worldRanges[2].texture, nearSprite.sprite());
}

TEST_F(RenderComponentsTest, InterfaceItemsDrawInOrderAndShareDrawsPerTexture) {
    const auto pill = engine::Sprite::RoundedRect("Pill", 40, 20, 10);
    // The frame builder calls this with the size of the drawing area, and the items may be handed
    // over in any order.
    const engine::OverlayDrawer overlay = [&](int w, int h, std::vector<engine::UiDrawItem>& out) {
        EXPECT_EQ(w, 540);
        EXPECT_EQ(h, 960);
        engine::UiDrawItem a;
        a.rect = {0, 0, 100, 50};
        a.order = 2;
        a.sprite = pill;
        engine::UiDrawItem b = a;
        b.order = 1;
        b.sprite = nullptr;
        engine::UiDrawItem c = a;
        c.order = 3;
        engine::UiDrawItem hidden = a;
        hidden.fillMethod = static_cast<int>(engine::UiFillMethod::Radial360);
        // A radial fill of 0 shows nothing, so this item must add no vertices. It has the pill's
        // picture and order 2, so any quad it made would raise the count of that range above 12.
        hidden.fillAmount = 0.f;
        engine::UiDrawItem text = a;
        text.kind = engine::UiDrawItem::Text;
        text.text = "Hi";
        text.order = 4;
        out = {a, b, c, hidden, text};
    };
    engine::TextCache text;
    const auto frame = Build(&overlay, &text);
    ASSERT_EQ(frame.uiRanges.size(), 3u);
    EXPECT_EQ(frame.uiRanges[0].texture, nullptr) << "order 1 (plain colour) first";
    EXPECT_EQ(frame.uiRanges[1].texture, pill);
    // Two quads of six vertices each. They can be joined because no item with another picture lies
    // between orders 2 and 3.
    EXPECT_EQ(frame.uiRanges[1].count, 12u) << "orders 2 and 3 share the picture: one draw";
    ASSERT_NE(frame.uiRanges[2].texture, nullptr) << "the text is drawn from its rendered picture";
    EXPECT_GT(frame.uiRanges[2].texture->width(), 10);
    // Getting the same pointer back means the text was not rendered a second time.
    EXPECT_EQ(text.Get("Hi", 32, 100, 0), frame.uiRanges[2].texture) << "rendered text is cached";
    EXPECT_EQ(text.Get("", 32, 100, 0), nullptr);
}

TEST(TextCacheTest, ATextThatKeepsChangingKeepsNoMorePicturesThanTheBound) {
    engine::TextCache text;
    // Large pictures, a new text each time (a counter at the largest size): far beyond the bound.
    std::shared_ptr<engine::Sprite> last;
    for (int i = 0; i < 20; ++i) {
        last = text.Get("Score " + std::to_string(i) + " of a long line", 512, 0, 0);
        ASSERT_NE(last, nullptr);
        // Checked after every call, with no EndFrame() in the loop, so Get() itself has to make
        // room and cannot leave it to the end of the frame.
        EXPECT_LE(text.bytes(), engine::TextCache::kKeepBytes) << i;
    }
    EXPECT_LT(text.size(), 20u) << "the oldest went";
    EXPECT_EQ(text.Get("Score 19 of a long line", 512, 0, 0), last) << "the newest is kept";
    // Runs one frame more than the number for which an unused text is kept. The cache then lets go
    // of it even though the test still holds the last picture.
    for (std::uint64_t f = 0; f <= engine::TextCache::kKeepFrames; ++f)
        text.EndFrame();
    EXPECT_EQ(text.size(), 0u);
    EXPECT_EQ(text.bytes(), 0u);
}

TEST(MeshTest, EveryShapeWindsOutwardWithValidIndicesAndUnitNormals) {
    const std::pair<const char*, std::shared_ptr<Mesh>> shapes[] = {
        {"box", Mesh::Box()},
        {"sphere", Mesh::Sphere()},
        {"cylinder", Mesh::Cylinder()},
        {"ring", Mesh::RingSegment({0.5f, 2.f, 0.3f, 40.f})},
        {"pie", Mesh::RingSegment({0.f, 1.f, 0.2f, 90.f})},
        {"full ring", Mesh::RingSegment({1.f, 2.f, 0.3f, 360.f})},
        {"icosphere", Mesh::Icosphere(1)},
        {"octahedron", Mesh::Octahedron()},
        {"torus", Mesh::Torus()},
        {"capsule", Mesh::Capsule()},
        {"cone", Mesh::Cone()},
        {"star", Mesh::Star()},
        {"quad", Mesh::Quad()},
    };
    for (const auto& [name, mesh] : shapes) {
        SCOPED_TRACE(name);
        ASSERT_GT(mesh->triangleCount(), 0u);
        ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
        ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
        EXPECT_GT(mesh->boundsRadius(), 0.4f);
        EXPECT_LT(mesh->boundsRadius(), 2.5f);
        // Triangles facing inward are counted and checked once per shape, so a shape wound the
        // wrong way gives one failure and not hundreds.
        int inward = 0;
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            const auto a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
            // Fatal, because the lines below use these indices to read positions and normals.
            ASSERT_LT(std::max({a, b, c}), mesh->vertexCount());
            // The cross product of two edges points to the side from which a, b, c follow in the
            // shape's winding. For (0,0,0), (1,0,0), (0,1,0) it is (0,0,1).
            const Vec3 face =
                glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
            // The sum of the three vertex normals stands for outward. A triangle without area has
            // a zero cross product and is counted as well.
            if (glm::dot(face, mesh->normals[a] + mesh->normals[b] + mesh->normals[c]) <= 0.f) ++inward;
        }
        EXPECT_EQ(inward, 0);
        for (const Vec3& n : mesh->normals)
            EXPECT_NEAR(glm::length(n), 1.f, 1e-4f);
    }
}

TEST(MeshTest, RingSegmentMeshGoesThroughEveryCornerOfTheColliderPieces) {
    const engine::RingSegmentShape shape{0.6f, 2.2f, 0.4f, 47.f};
    const auto mesh = Mesh::RingSegment(shape);
    // Uses the same piece count that RingSegmentPieceCount() gives for the shape, because the
    // corners only coincide if mesh and collider divide the arc alike.
    for (const auto& piece : engine::RingSegmentConvexPieces(shape, engine::RingSegmentPieceCount(shape))) {
        for (const Vec3& corner : piece) {
            const bool found = std::any_of(mesh->positions.begin(), mesh->positions.end(),
                                           [&](const Vec3& p) { return glm::distance(p, corner) < 1e-5f; });
            EXPECT_TRUE(found) << corner.x << "," << corner.y << "," << corner.z;
        }
    }
    // The opposite direction: no mesh vertex may lie outside the segment, here beyond 0.2 above or
    // below the middle or 2.2 from the axis.
    for (const Vec3& p : mesh->positions) {
        EXPECT_LE(std::abs(p.y), shape.height * 0.5f + 1e-5f);
        EXPECT_LE(glm::length(Vec3(p.x, 0.f, p.z)), shape.outerRadius + 1e-4f);
    }
    // An inner radius of 2 with an outer radius of 1 encloses no ring and is refused with an
    // exception.
    EXPECT_THROW(Mesh::RingSegment({2.f, 1.f, 0.3f, 45.f}), std::invalid_argument);
}

TEST(SpriteTest, PixelsLoadAndBadInputIsRefusedClearly) {
    // A picture of 2 by 2 pixels with four channels needs 16 bytes, and only 3 are given.
    EXPECT_THROW(engine::Sprite::FromPixels("bad", 2, 2, std::vector<std::uint8_t>(3)),
                 std::invalid_argument);

    const auto gradient = engine::Sprite::VerticalGradient("g", Color::White(), Color::Black(), 2, 3);
    EXPECT_EQ(gradient->GetPixel(0, 0), Color::White());
    // One half has no exact byte value: 127 / 255 and 128 / 255 both miss it slightly, hence the
    // tolerance. Row 0 is the top of the picture.
    EXPECT_NEAR(gradient->GetPixel(1, 1).r, 0.5f, 0.01f);
    EXPECT_EQ(gradient->GetPixel(1, 2), Color::Black());
    const auto disc = engine::Sprite::Disc("d", 32, 0.1f);
    EXPECT_EQ(disc->GetPixel(16, 16).a, 1.f);
    // The corner is about 22 pixels from the centre and the radius is 16, so it lies outside the
    // disc.
    EXPECT_EQ(disc->GetPixel(0, 0).a, 0.f);

    testing_support::TempDir dir;
    const std::filesystem::path file = dir.path() / "two.png";
    // Two pixels of red, green, blue and alpha: opaque red, then half-transparent blue. The 8
    // passed to the writer is the length of this one row in bytes.
    const std::uint8_t px[8] = {255, 0, 0, 255, 0, 0, 255, 128};
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), 2, 1, 4, px, 8));
    const auto loaded = engine::Sprite::LoadFile(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 2);
    EXPECT_EQ(loaded->GetPixel(0, 0), Color::Red());
    EXPECT_NEAR(loaded->GetPixel(1, 0).a, 128.f / 255.f, 1e-6f);

    engine::LogCapture log;
    engine::Log::SetConsoleEnabled(false);
    std::filesystem::path junk = dir.path() / "junk.png";
    std::FILE* f = std::fopen(junk.string().c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    EXPECT_EQ(engine::Sprite::LoadFile(junk), nullptr);
    EXPECT_EQ(engine::Sprite::Load("no/such/sprite"), nullptr);
    EXPECT_EQ(engine::Sprite::Load("../outside"), nullptr);
    // An unreadable picture, a missing one and a name that leads out of the asset folder each
    // return null and log exactly one error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    engine::Log::SetConsoleEnabled(true);
}

TEST(SpriteTest, APaintedPictureIsDrawnOnceWhenFirstReadAndReplacedPixelsWin) {
    int paints = 0;
    const auto red = [&paints] {
        ++paints;
        std::vector<std::uint8_t> px(2 * 2 * 4, 0);
        // Moves four bytes at a time and sets the first and last of each pixel, red and alpha,
        // which gives opaque red.
        for (std::size_t i = 0; i < px.size(); i += 4)
            px[i] = px[i + 3] = 255;
        return px;
    };
    const auto sprite = engine::Sprite::Painted("red", 2, 2, red);
    EXPECT_EQ(sprite->width(), 2);
    EXPECT_EQ(paints, 0) << "nothing is drawn before the pixels are read";
    // This first read calls the painter; pixels() on the next line reuses the result, so the count
    // stays at 1.
    EXPECT_EQ(sprite->GetPixel(1, 1), Color::Red());
    EXPECT_EQ(sprite->pixels().size(), 16u);
    EXPECT_EQ(paints, 1);

    const auto replaced = engine::Sprite::Painted("replaced", 2, 2, red);
    replaced->SetPixels(1, 1, {0, 0, 255, 255});
    EXPECT_EQ(replaced->GetPixel(0, 0), Color(0.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(paints, 1) << "pixels set before the first read replace the picture unpainted";

    const auto wrong = engine::Sprite::Painted("wrong", 3, 3, red);
    // The painter returns 16 bytes where 3 * 3 * 4 = 36 are needed. That can only be noticed when
    // it runs, so the exception comes at the first read, while a zero width is refused at
    // creation.
    EXPECT_THROW(wrong->pixels(), std::invalid_argument) << "the painted bytes are checked against the size";
    EXPECT_THROW(engine::Sprite::Painted("empty", 0, 2, red), std::invalid_argument);
}

}  // namespace
