#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/physics/box_collider.h"
#include "engine/physics/compound_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/ring_segment_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::Physics;
using engine::Vec3;

// The bounds Bullet's own broadphase gives `object` where it stands: its shape's, widened by the
// contact threshold.
std::pair<btVector3, btVector3> BulletBounds(const btCollisionObject& object) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    return {lo - threshold, hi + threshold};
}

class BodySyncTest : public testing_support::PhysicsTest {
  protected:
    /// A kinematic level root carrying `rings` rings of `perRing` ring-segment tiles.
    engine::GameObject& BuildLevel(int rings, int perRing) {
        engine::GameObject& root = engine::GameObject::Create("Level");
        root.AddComponent<engine::Rigidbody>().SetKinematic(true);
        const float angle = 360.f / static_cast<float>(perRing);
        for (int r = 0; r < rings; ++r) {
            engine::GameObject& stage =
                engine::GameObject::Create("Stage" + std::to_string(r), &root.transform());
            stage.transform().SetLocalPosition(Vec3(0, -2.f * static_cast<float>(r), 0));
            for (int t = 0; t < perRing; ++t) {
                engine::GameObject& tile = engine::GameObject::Create(
                    "Tile" + std::to_string(r) + "_" + std::to_string(t), &stage.transform());
                tile.SetLayer(t == 0 ? 9 : 8);
                tile.transform().SetLocalEulerAngles(Vec3(0, angle * static_cast<float>(t), 0));
                engine::AddRingSegmentCollider(tile, engine::RingSegmentShape{1.f, 2.f, 0.3f, angle * 0.8f});
            }
        }
        return root;
    }

    static std::string HitName(Vec3 origin, int mask = engine::kAllLayers) {
        const auto hit = Physics::Raycast(origin, Vec3(0, -1, 0), 1.f, mask);
        return hit ? hit->collider->gameObject().name() : std::string();
    }
};

TEST_F(BodySyncTest, TilesUnderARootBodyFormOneBulletObjectAndTurnWithIt) {
    engine::GameObject& root = BuildLevel(10, 12);
    EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f)), "Tile0_0");
    EXPECT_EQ(physics().bulletObjectCount(), 1u);  // 120 tiles, one compound body

    // 30 degrees about y brings tile 1 (placed at 30 degrees) to 60, and tile 11 (330) to 0.
    root.transform().Rotate(Vec3(0, 30, 0));
    EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f)), "Tile0_11");
    EXPECT_EQ(HitName(Vec3(0, -1.5f, 1.5f)), "Tile1_11");
    const auto hit = Physics::Raycast(Vec3(0, 0.5f, 1.5f), Vec3(0, -1, 0), 1.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->transform->gameObject().name(), "Tile0_11");  // the child's transform, not the root's
    EXPECT_EQ(hit->collider->attachedRigidbody(), root.GetComponent<engine::Rigidbody>());
}

TEST_F(BodySyncTest, TilesOfOneShapeShareOneSetOfBulletShapes) {
    // 120 tiles of three pieces each, in two orientations per ring: three shapes in all.
    BuildLevel(10, 12);
    engine::GameObject::Create("Scaled").transform().SetLocalScale(Vec3(2.f));
    engine::AddRingSegmentCollider(*engine::GameObject::Create("probe").world().Find("Scaled"),
                                   engine::RingSegmentShape{1.f, 2.f, 0.3f, 24.f});
    Physics::SyncTransforms();
    EXPECT_EQ(physics().sharedShapeCount(), 6u) << "the tiles' three, and three for the scaled copy";
    EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f)), "Tile0_0");
    EXPECT_EQ(HitName(Vec3(0, -1.5f, 1.5f)), "Tile1_0");
}

TEST_F(BodySyncTest, CopiesOfSharedPiecesFindTheirShapesAgainAfterUnusedShapesAreDropped) {
    // Copies of one set of pieces take the shapes the copy before them found; once the shapes no
    // collider uses have been dropped (more of them went than the library keeps), the next copy
    // finds its shapes afresh instead of taking the dropped ones.
    const auto pieces = engine::MakeRingSegmentPieces(engine::RingSegmentShape{1.f, 2.f, 0.3f, 24.f});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<engine::Ref<engine::GameObject>> boxes;
        for (int i = 0; i < (round == 1 ? 600 : 0); ++i) {
            engine::GameObject& box = engine::GameObject::Create("Box");
            box.transform().SetPosition(Vec3(50, 0, 0));
            box.AddComponent<engine::BoxCollider>().SetSize(Vec3(1.f + 0.01f * static_cast<float>(i)));
            boxes.emplace_back(&box);
        }
        Physics::SyncTransforms();
        engine::GameObject& root = engine::GameObject::Create("Level");
        root.AddComponent<engine::Rigidbody>().SetKinematic(true);
        for (int t = 0; t < 4; ++t) {
            engine::GameObject& tile =
                engine::GameObject::Create("Tile" + std::to_string(t), &root.transform());
            tile.transform().SetLocalEulerAngles(Vec3(0, 90.f * static_cast<float>(t), 0));
            engine::AddRingSegmentCollider(tile, pieces);
        }
        Physics::SyncTransforms();
        EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f)), "Tile0");
        EXPECT_EQ(HitName(Vec3(1.5f, 0.5f, 0)), "Tile1");
        EXPECT_EQ(HitName(Vec3(0, 0.5f, -1.5f)), "Tile2");
        EXPECT_EQ(HitName(Vec3(-1.5f, 0.5f, 0)), "Tile3");
        // The tiles go first, the boxes after them: the tiles' shapes are dropped with the boxes',
        // and the next round's tiles come with no shape made in between.
        engine().world().DestroyImmediate(&root);
        Physics::SyncTransforms();
        for (auto& box : boxes)
            engine().world().DestroyImmediate(box.get());
        Physics::SyncTransforms();
    }
    EXPECT_LE(physics().sharedShapeCount(), 512u + 3u);
}

TEST_F(BodySyncTest, SwitchingChildCollidersOffAndOnInsideTheCompound) {
    BuildLevel(2, 12);
    engine::GameObject* stage0 = engine::GameObject::Create("probe").world().Find("Stage0");
    ASSERT_NE(stage0, nullptr);
    EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f)), "Tile0_0");

    // Every collider of the first ring off at once: the ray falls through to the second ring.
    for (auto* c : stage0->GetComponentsInChildren<engine::Collider>())
        c->SetEnabled(false);
    EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f)), "");
    EXPECT_EQ(HitName(Vec3(0, -1.5f, 1.5f)), "Tile1_0");
    for (auto* c : stage0->GetComponentsInChildren<engine::Collider>())
        c->SetEnabled(true);
    EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f)), "Tile0_0");

    // Deactivating a tile's object, and changing its layer, are seen by the next query.
    stage0->transform().GetChild(0)->gameObject().SetActive(false);
    EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f)), "");
    stage0->transform().GetChild(0)->gameObject().SetActive(true);
    EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f), 1 << 9), "Tile0_0");
    stage0->transform().GetChild(0)->gameObject().SetLayer(8);
    EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f), 1 << 9), "");
}

TEST_F(BodySyncTest, AChildThatMovesOrLeavesTheBodyIsFollowed) {
    engine::GameObject& root = BuildLevel(1, 12);
    engine::Transform& tile = *root.transform().GetChild(0)->GetChild(0);
    // Moved relative to the body.
    tile.SetLocalPosition(Vec3(0, 5, 0));
    EXPECT_EQ(HitName(Vec3(0, 5.5f, 1.5f)), "Tile0_0");
    EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f)), "");
    // Detached to the scene root: no longer turned by the level.
    tile.SetParent(nullptr);
    EXPECT_EQ(tile.GetComponentInChildren<engine::Collider>()->attachedRigidbody(), nullptr);
    root.transform().Rotate(Vec3(0, 90, 0));
    EXPECT_EQ(HitName(Vec3(0, 5.5f, 1.5f)), "Tile0_0");
    EXPECT_EQ(physics().bulletObjectCount(), 2u);
}

TEST_F(BodySyncTest, StaticCollidersFollowTheirTransformsWhenMoved) {
    engine::GameObject& box = Box("Box", Vec3(0));
    EXPECT_EQ(HitName(Vec3(0, 1.f, 0)), "Box");
    box.transform().SetPosition(Vec3(3, 0, 0));
    EXPECT_EQ(HitName(Vec3(0, 1.f, 0)), "");
    EXPECT_EQ(HitName(Vec3(3, 1.f, 0)), "Box");
    // Scale is part of the shape: a box stretched along y reaches higher.
    box.transform().SetLocalScale(Vec3(1, 4, 1));
    const auto hit = Physics::Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.f, 1e-4f);
    // A collider whose Rigidbody is added later moves into that body.
    box.AddComponent<engine::Rigidbody>().SetKinematic(true);
    EXPECT_EQ(HitName(Vec3(3, 2.5f, 0)), "Box");
    EXPECT_EQ(box.GetComponent<engine::BoxCollider>()->attachedRigidbody(),
              box.GetComponent<engine::Rigidbody>());
}

TEST_F(BodySyncTest, DestroyingObjectsTakesThemOutOfTheWorld) {
    engine::GameObject& root = BuildLevel(2, 4);
    Box("Static", Vec3(10, 0, 0));
    Physics::SyncTransforms();
    EXPECT_EQ(physics().bulletObjectCount(), 2u);
    engine().world().DestroyImmediate(&root.transform().GetChild(0)->gameObject());
    EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f)), "");
    EXPECT_EQ(HitName(Vec3(0, -1.5f, 1.5f)), "Tile1_0");
    engine().world().DestroyImmediate(&root);
    EXPECT_EQ(physics().bulletObjectCount(), 1u);
    EXPECT_EQ(HitName(Vec3(0, -1.5f, 1.5f)), "");
}

TEST_F(BodySyncTest, LevelsOneAfterAnotherOfEveryLengthHoldAllTheirTiles) {
    // Each level's compound takes the storage the last one gave back (grown when it held more),
    // and a level built while another one stands makes its own.
    for (int rings : {3, 9, 2, 12}) {
        SCOPED_TRACE(testing::Message() << rings << " rings");
        engine::GameObject& level = BuildLevel(rings, 6);
        engine::GameObject* other = rings == 9 ? &BuildLevel(4, 6) : nullptr;
        if (other) other->transform().SetPosition(Vec3(20, 0, 0));
        for (int r = 0; r < rings; ++r) {
            const float y = 0.5f - 2.f * static_cast<float>(r);
            EXPECT_EQ(HitName(Vec3(0, y, 1.5f)), "Tile" + std::to_string(r) + "_0");
            if (other && r < 4) {
                EXPECT_EQ(HitName(Vec3(20, y, 1.5f)), "Tile" + std::to_string(r) + "_0");
            }
        }
        // Taking a ring off, as a stage is taken, refits the tree around the rest.
        level.transform().GetChild(0)->gameObject().SetActive(false);
        EXPECT_EQ(HitName(Vec3(0, 0.5f, 1.5f)), "");
        EXPECT_EQ(HitName(Vec3(0, -1.5f, 1.5f)), "Tile1_0");
        engine().world().DestroyImmediate(&level);
        if (other) engine().world().DestroyImmediate(other);
        EXPECT_EQ(physics().bulletObjectCount(), 0u);
    }
}

TEST_F(BodySyncTest, MovedSpheresHaveTheBroadphaseBoundsBulletGivesThem) {
    // A static sphere (the ball) and a sphere trigger under a turning kinematic body (a boost):
    // the sync bounds them itself, the ball to the bit as Bullet's updateSingleAabb would; the
    // boost, turned with the body about y, with bounds about the body's axis that hold the ones
    // Bullet gives it at every angle, and that turning leaves as they are.
    engine::GameObject& ball = engine::GameObject::Create("Ball");
    ball.AddComponent<engine::SphereCollider>().SetRadius(0.3f);
    engine::GameObject& root = BuildLevel(2, 6);
    engine::GameObject& boost = engine::GameObject::Create("Boost", &root.transform());
    boost.transform().SetLocalPosition(Vec3(0.3f, -0.7f, 1.7f));
    boost.transform().SetLocalScale(Vec3(0.55f));
    auto& trigger = boost.AddComponent<engine::SphereCollider>();
    trigger.SetRadius(0.6f);
    trigger.SetTrigger(true);
    btDiscreteDynamicsWorld& world = physics().bulletWorld();
    Physics::SyncTransforms();  // registered: Bullet's own first bounds
    btVector3 boostLo, boostHi;
    for (int step = 0; step < 6; ++step) {
        ball.transform().SetPosition(Vec3(0.1f, -3.7f - 0.37f * static_cast<float>(step), -2.3f));
        root.transform().Rotate(Vec3(0, 13.f, 0));
        Physics::SyncTransforms();
        int spheres = 0;
        for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
            btCollisionObject* object = world.getCollisionObjectArray()[i];
            if (object->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) continue;
            ++spheres;
            btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            ASSERT_NE(proxy, nullptr);
            const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
            const bool isBall = !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
            const auto [bulletLo, bulletHi] = BulletBounds(*object);
            for (int k = 0; k < 3; ++k) {
                if (isBall) {
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(lo[k]), std::bit_cast<std::uint32_t>(bulletLo[k]));
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(hi[k]), std::bit_cast<std::uint32_t>(bulletHi[k]));
                } else {
                    EXPECT_LE(lo[k], bulletLo[k]) << "step " << step;
                    EXPECT_GE(hi[k], bulletHi[k]) << "step " << step;
                }
            }
            if (!isBall) {
                if (step > 0) {
                    EXPECT_EQ(lo, boostLo);
                    EXPECT_EQ(hi, boostHi);
                }
                boostLo = lo;
                boostHi = hi;
            }
        }
        EXPECT_EQ(spheres, 2);
    }
}

TEST_F(BodySyncTest, PiecesArePlacedAsTheirFrameTimesTheirOffset) {
    // Tiles turned every way, some mirrored, under a turned and moved root: each compound child is
    // its frame times its piece's (identity) offset, which leaves no negative zero; a child left
    // as its bare frame would keep one.
    engine::GameObject& root = engine::GameObject::Create("Level");
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    root.transform().SetPosition(Vec3(0.f, -3.f, 0.f));
    root.transform().Rotate(Vec3(0, -90.f, 0));
    const float angles[] = {0.f, -0.f, 90.f, -90.f, 180.f, -180.f, 270.f, -270.f, 45.f, -135.f};
    int n = 0;
    for (float angle : angles) {
        for (float mirror : {1.f, -1.f}) {
            engine::GameObject& tile =
                engine::GameObject::Create("Tile" + std::to_string(n++), &root.transform());
            tile.transform().SetLocalEulerAngles(Vec3(0, angle, 0));
            tile.transform().SetLocalScale(Vec3(mirror, 1.f, 1.f));
            engine::AddRingSegmentCollider(tile, engine::RingSegmentShape{1.f, 2.f, 0.3f, 40.f});
        }
    }
    Physics::SyncTransforms();
    btDiscreteDynamicsWorld& world = physics().bulletWorld();
    ASSERT_EQ(world.getNumCollisionObjects(), 1);
    const auto* compound =
        static_cast<const btCompoundShape*>(world.getCollisionObjectArray()[0]->getCollisionShape());
    ASSERT_GT(compound->getNumChildShapes(), 2 * n);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btTransform& t = compound->getChildTransform(i);
        const btTransform again = t * btTransform::getIdentity();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(t.getBasis()[r][c]),
                          std::bit_cast<std::uint32_t>(again.getBasis()[r][c]))
                    << "child " << i << " basis " << r << "," << c;
            }
            EXPECT_EQ(std::bit_cast<std::uint32_t>(t.getOrigin()[r]),
                      std::bit_cast<std::uint32_t>(again.getOrigin()[r]))
                << "child " << i << " origin " << r;
        }
    }
}

TEST_F(BodySyncTest, PiecesThatDifferOnlyInTheSignOfAZeroShareTheirShape) {
    const engine::CompoundCollider::Pieces plus{
        {Vec3(0.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f), Vec3(0.f, 0.f, 1.f)}};
    engine::CompoundCollider::Pieces minus = plus;
    minus[0][0] = Vec3(-0.f, 0.f, -0.f);
    engine::GameObject::Create("A").AddComponent<engine::CompoundCollider>().SetPieces(plus);
    Physics::SyncTransforms();
    engine::GameObject::Create("B").AddComponent<engine::CompoundCollider>().SetPieces(minus);
    engine::GameObject::Create("C").AddComponent<engine::CompoundCollider>().SetPieces(plus);
    Physics::SyncTransforms();
    EXPECT_EQ(physics().sharedShapeCount(), 1u);
}

TEST_F(BodySyncTest, ATurningKinematicBodysBroadphaseBoundsHoldItAtEveryAngle) {
    // Turned about y alone, the level root keeps one set of broadphase bounds that holds the bounds
    // Bullet gives it at every angle; a tilt or a move bounds it afresh.
    engine::GameObject& root = BuildLevel(6, 8);
    root.transform().SetPosition(Vec3(0.4f, 1.f, -0.3f));
    // Three tiles a ring left: a body off its axis.
    for (int r = 0; r < 6; ++r) {
        for (int t = 3; t < 8; ++t) {
            const std::string name = "Tile" + std::to_string(r) + "_" + std::to_string(t);
            root.world().Find(name)->GetComponent<engine::Collider>()->SetEnabled(false);
        }
    }
    Physics::SyncTransforms();
    btDiscreteDynamicsWorld& world = physics().bulletWorld();
    ASSERT_EQ(world.getNumCollisionObjects(), 1);
    btCollisionObject* body = world.getCollisionObjectArray()[0];
    const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
    const btVector3 firstLo = proxy->m_aabbMin, firstHi = proxy->m_aabbMax;
    auto expectHeld = [&](const char* what) {
        const auto [lo, hi] = BulletBounds(*body);
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(proxy->m_aabbMin[k], lo[k]) << what << " axis " << k;
            EXPECT_GE(proxy->m_aabbMax[k], hi[k]) << what << " axis " << k;
        }
    };
    for (int step = 0; step < 60; ++step) {
        root.transform().Rotate(Vec3(0, step % 2 ? -7.3f : 13.1f, 0));
        Physics::SyncTransforms();
        expectHeld("turned");
        EXPECT_EQ(proxy->m_aabbMin, firstLo);
        EXPECT_EQ(proxy->m_aabbMax, firstHi);
    }
    // The tiles are found where the turn put them.
    for (int t = 0; t < 3; ++t) {
        const std::string name = "Tile0_" + std::to_string(t);
        const Vec3 at = root.world().Find(name)->transform().TransformPoint(Vec3(0, 0.5f, 1.5f));
        EXPECT_EQ(HitName(at), name);
    }
    // Fewer tiles, turned on: bounds for what is left.
    for (int r = 0; r < 6; ++r)
        root.world()
            .Find("Tile" + std::to_string(r) + "_2")
            ->GetComponent<engine::Collider>()
            ->SetEnabled(false);
    root.transform().Rotate(Vec3(0, 11.f, 0));
    Physics::SyncTransforms();
    expectHeld("fewer");
    EXPECT_LT(proxy->m_aabbMax.x() - proxy->m_aabbMin.x(), firstHi.x() - firstLo.x());
    root.transform().Rotate(Vec3(20.f, 0, 0));
    Physics::SyncTransforms();
    expectHeld("tilted");
    root.transform().SetEulerAngles(Vec3(0, 30.f, 0));
    root.transform().SetPosition(Vec3(20.f, -2.f, 1.f));
    Physics::SyncTransforms();
    expectHeld("moved");
    EXPECT_GT(proxy->m_aabbMin.x(), firstHi.x());
}

TEST_F(BodySyncTest, CollidersAreFollowedWhateverMovesAboveThemUnderTheBody) {
    // A level of stages; between two syncs one thing changes somewhere under the body, and the
    // ray finds tile 0 of ring 1 where it went (the other rings' tiles stay where they were).
    struct Case {
        const char* what;
        std::function<void(engine::GameObject& root)> change;
        Vec3 probe;  ///< Where tile Tile1_0 is to be found afterwards.
    };
    const Case cases[] = {
        {"a tile moved within its stage",
         [](engine::GameObject& root) {
             root.world().Find("Tile1_0")->transform().SetLocalPosition(Vec3(0, 4.f, 0));
         },
         Vec3(0, 2.5f, 1.5f)},
        {"its stage moved",
         [](engine::GameObject& root) {
             root.world().Find("Stage1")->transform().SetLocalPosition(Vec3(0, 3.f, 0));
         },
         Vec3(0, 3.5f, 1.5f)},
        {"a tile moved to another stage",
         [](engine::GameObject& root) {
             engine::Transform& tile = root.world().Find("Tile1_0")->transform();
             tile.SetParent(&root.world().Find("Stage2")->transform(), false);
         },
         Vec3(0, -3.5f, 1.5f)},
        {"a tile moved to another stage, and its old stage destroyed",
         [](engine::GameObject& root) {
             engine::Transform& tile = root.world().Find("Tile1_0")->transform();
             tile.SetParent(&root.world().Find("Stage2")->transform(), false);
             root.world().DestroyImmediate(root.world().Find("Stage1"));
         },
         Vec3(0, -3.5f, 1.5f)},
        {"a stage put under another one",
         [](engine::GameObject& root) {
             root.world().Find("Stage1")->transform().SetParent(&root.world().Find("Stage0")->transform(),
                                                                false);
         },
         Vec3(0, -1.5f, 1.5f)},
        {"a tile put straight under the body",
         [](engine::GameObject& root) {
             engine::Transform& tile = root.world().Find("Tile1_0")->transform();
             tile.SetParent(&root.transform(), false);
             tile.SetLocalPosition(Vec3(0, 6.f, 0));
         },
         Vec3(0, 6.5f, 1.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartEngine();
        engine::GameObject& root = BuildLevel(4, 12);
        EXPECT_EQ(HitName(Vec3(0, -1.5f, 1.5f)), "Tile1_0");
        root.transform().Rotate(Vec3(0, 360.f, 0));  // a turn and a sync with nothing else changed
        EXPECT_EQ(HitName(Vec3(0, -3.5f, 1.5f)), "Tile2_0");
        c.change(root);
        EXPECT_EQ(HitName(c.probe), "Tile1_0");
        EXPECT_EQ(HitName(Vec3(0, -5.5f, 1.5f)), "Tile3_0");
        // Turned half round, the tile is on the other side.
        root.transform().Rotate(Vec3(0, 180.f, 0));
        EXPECT_EQ(HitName(Vec3(c.probe.x, c.probe.y, -c.probe.z)), "Tile1_0");
    }
}

}  // namespace
