// Physics costs on a level-sized scene: ~1,000 ring-segment tiles under one kinematic root.
//   BM_Raycast_Ours / BM_Raycast_RawBullet: short downward rays (the ball's kind) through the
//   column, via Physics::Raycast and via Bullet's own rayTest on the same world; the ratio of
//   their times is our query overhead.
//   BM_FixedStep_TurnedRoot: turn the root, one fixed step (sync + Bullet step + triggers), one
//   downward ray, as every fixed step of play does.
//   BM_RaycastMany_AroundTheRod: the autopilot's look: 24 downward rays around the rod from a
//   height that falls a little at each look, the root turned in between (the pieces gathered
//   for one look serve the next ones).
//   BM_Raycast_AmongKeptPieces: the ball's own ray in play: one short downward ray per fixed step
//   from a ball falling through the column, answered from the pieces the autopilot's last look
//   gathered (a look of 24 rays every 16 steps, counted in the time; items are the ball's rays).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/ring_segment_collider.h"
#include "engine/physics/sphere_collider.h"

namespace {

using engine::Vec3;

constexpr int kRings = 84;
constexpr int kTilesPerRing = 12;  // 1,008 tiles
constexpr float kSpacing = 2.f;

struct Level {
    Level() {
        engine::Log::SetConsoleEnabled(false);
        engine::EngineConfig config;
        config.headless = true;
        eng = std::make_unique<engine::Engine>(config);
        engine::InstallPhysics(*eng);
        physics = &eng->Service<engine::PhysicsWorld>();
        root = &engine::GameObject::Create("Level");
        root->AddComponent<engine::Rigidbody>().SetKinematic(true);
        const float angle = 360.f / kTilesPerRing;
        for (int r = 0; r < kRings; ++r) {
            auto& stage = engine::GameObject::Create("Stage", &root->transform());
            stage.transform().SetLocalPosition(Vec3(0, -kSpacing * static_cast<float>(r), 0));
            stage.transform().SetLocalEulerAngles(Vec3(0, static_cast<float>((r * 37) % 360), 0));
            for (int t = 0; t < kTilesPerRing; ++t) {
                auto& tile = engine::GameObject::Create("Tile", &stage.transform());
                tile.SetLayer(t % 5 == 0 ? 9 : 8);
                tile.transform().SetLocalEulerAngles(Vec3(0, angle * static_cast<float>(t), 0));
                engine::AddRingSegmentCollider(tile, engine::RingSegmentShape{1.f, 2.f, 0.3f, angle * 0.8f});
            }
        }
        ball = &engine::GameObject::Create("Ball");
        ball->transform().SetPosition(Vec3(0, 1.f, 1.5f));
        ball->AddComponent<engine::SphereCollider>().SetRadius(0.25f);
        ball->SetLayer(11);
        engine::Physics::SyncTransforms();

        engine::Random::InitState(7);
        for (int i = 0; i < 1024; ++i) {
            const float a = engine::Random::Range(0.f, 6.2831853f);
            const float radius = engine::Random::Range(1.05f, 1.95f);
            const float y = engine::Random::Range(-kSpacing * kRings, 1.f);
            origins.emplace_back(radius * std::sin(a), y, radius * std::cos(a));
        }
    }

    std::unique_ptr<engine::Engine> eng;
    engine::PhysicsWorld* physics = nullptr;
    engine::GameObject* root = nullptr;
    engine::GameObject* ball = nullptr;
    std::vector<Vec3> origins;
};

Level& TheLevel() {
    static Level level;
    return level;
}

constexpr float kRayLength = 1.f;
constexpr int kBallMask = ~(1 << 11);

void BM_Raycast_Ours(benchmark::State& state) {
    Level& level = TheLevel();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto hit =
            engine::Physics::Raycast(level.origins[i++ & 1023], Vec3(0, -1, 0), kRayLength, kBallMask);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_Ours);

void BM_Raycast_RawBullet(benchmark::State& state) {
    Level& level = TheLevel();
    btDiscreteDynamicsWorld& world = level.physics->bulletWorld();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Vec3 o = level.origins[i++ & 1023];
        const btVector3 from(o.x, o.y, o.z);
        const btVector3 to(o.x, o.y - kRayLength, o.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_RawBullet);

void BM_FixedStep_TurnedRoot(benchmark::State& state) {
    Level& level = TheLevel();
    engine::Transform& root = level.root->transform();
    const Vec3 ballPos = level.ball->transform().position();
    for (auto _ : state) {
        root.Rotate(Vec3(0, 1.5f, 0));
        level.physics->FixedStep(0.02f);
        const auto hit = engine::Physics::Raycast(ballPos, Vec3(0, -1, 0), 0.6f, kBallMask);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["bullet_objects"] = static_cast<double>(level.physics->bulletObjectCount());
}
BENCHMARK(BM_FixedStep_TurnedRoot);

void BM_RaycastMany_AroundTheRod(benchmark::State& state) {
    Level& level = TheLevel();
    engine::Transform& root = level.root->transform();
    std::vector<engine::Ray> rays(24);
    std::vector<std::optional<engine::RaycastHit>> hits(rays.size());
    float y = 0.5f;
    std::size_t hitCount = 0;
    for (auto _ : state) {
        root.Rotate(Vec3(0, 1.5f, 0));
        for (std::size_t i = 0; i < rays.size(); ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(rays.size());
            rays[i] = engine::Ray{Vec3(1.5f * std::sin(a), y, 1.5f * std::cos(a)), Vec3(0, -1, 0), 6.f};
        }
        engine::Physics::RaycastMany(rays, hits, kBallMask);
        for (const auto& hit : hits)
            hitCount += hit.has_value();
        y -= 0.05f;
        if (y < -kSpacing * (kRings - 4)) y = 0.5f;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rays.size()));
    state.counters["hit_share"] =
        static_cast<double>(hitCount) / static_cast<double>(state.iterations() * rays.size());
}
BENCHMARK(BM_RaycastMany_AroundTheRod);

void BM_Raycast_AmongKeptPieces(benchmark::State& state) {
    TheLevel();
    std::vector<engine::Ray> rays(24);
    std::vector<std::optional<engine::RaycastHit>> hits(rays.size());
    float y = 0.5f;
    std::size_t step = 0, hitCount = 0;
    for (auto _ : state) {
        if (step++ % 16 == 0) {
            for (std::size_t i = 0; i < rays.size(); ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(rays.size());
                rays[i] = engine::Ray{Vec3(1.5f * std::sin(a), y, 1.5f * std::cos(a)), Vec3(0, -1, 0), 6.f};
            }
            engine::Physics::RaycastMany(rays, hits, kBallMask);
        }
        const auto hit = engine::Physics::Raycast(Vec3(0, y, 1.5f), Vec3(0, -1, 0), 0.45f, kBallMask);
        hitCount += hit.has_value();
        benchmark::DoNotOptimize(hit);
        y -= 0.02f;
        if (y < -kSpacing * (kRings - 4)) y = 0.5f;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["hit_share"] = static_cast<double>(hitCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_AmongKeptPieces);

}  // namespace

BENCHMARK_MAIN();
