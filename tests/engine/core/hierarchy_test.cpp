// Transforms, hierarchy order and component lookups.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/errors.h"
#include "engine/core/lifetime.h"
#include "engine/core/world.h"
#include "tests/support/headless_fixture.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

// Runs transforms, component lookups, layers and Ref handles against live objects from
// GameObject::Create, on the fixture HeadlessTest supplies. Placement tests set local or world
// values, then compare what the transform reports with hand-worked numbers or with a matrix
// rebuilt by FreshLocalToWorld. Several reads are cached, so the order of writes and reads inside
// a step is part of what is tested. The last tests destroy an object and use the handles left
// behind, directly and from a component's Update.
class HierarchyTest : public testing_support::HeadlessTest {};

// Compares each axis on its own with an absolute tolerance, since turns by 90 degrees leave small
// float residues where the expected value is 0. Failures don't stop the calling test.
void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(HierarchyTest, ReparentingKeepsWorldPlacementOrLocalPlacement) {
    GameObject& parent = GameObject::Create("P");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(engine::AngleAxis(90, engine::kUp));
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& a = GameObject::Create("A");
    a.transform().SetPosition({10, 0, 5});
    // With true the world position is kept and the local one is solved for: the offset from the
    // parent is (0, 0, 5), which the turn makes (-5, 0, 0) and the scale of 2 makes (-2.5, 0, 0).
    a.transform().SetParent(&parent.transform(), true);
    ExpectNear(a.transform().position(), {10, 0, 5});
    ExpectNear(a.transform().localPosition(),
               {-2.5f, 0, 0});  // +z world is -x local after a 90° turn, halved by scale

    GameObject& b = GameObject::Create("B");
    b.transform().SetPosition({1, 0, 0});
    // With false the local numbers are kept and the object moves in the world: (1, 0, 0) is scaled
    // to (2, 0, 0), turned to (0, 0, -2) and added to the parent's (10, 0, 0).
    b.transform().SetParent(&parent.transform(), false);
    ExpectNear(b.transform().localPosition(), {1, 0, 0});
    ExpectNear(b.transform().position(), {10, 0, -2});
}

TEST_F(HierarchyTest, DirectionsRotationsAndTranslationsFollowTheConventions) {
    engine::Transform& t = GameObject::Create("T").transform();
    t.Rotate({0, 90, 0}, engine::Space::World);
    ExpectNear(t.forward(), {1, 0, 0});
    ExpectNear(t.right(), {0, 0, -1});
    ExpectNear(t.up(), {0, 1, 0});
    // In Self space the step runs along the object's own z, which now points along world +x; the
    // same step in World space below goes along world z.
    t.Translate({0, 0, 2}, engine::Space::Self);
    ExpectNear(t.position(), {2, 0, 0});
    t.Translate({0, 0, 2}, engine::Space::World);
    ExpectNear(t.position(), {2, 0, 2});
    // Euler angles round-trip, z then x then y.
    const Vec3 euler{30, 45, 60};
    // The x angle of 30 stays clear of 90, where the y and z turns share an axis and many triples
    // describe one rotation.
    ExpectNear(engine::ToEuler(engine::Euler(euler)), euler);
}

// Compares with EXPECT_EQ instead of a tolerance, so position(), positionY() and the matrix must
// round alike, even when they are computed by different routes.
TEST_F(HierarchyTest, PositionAndHeightAreTheMatrixTranslationToTheLastBitWhicheverIsAskedFirst) {
    GameObject& root = GameObject::Create("Root");
    GameObject& mid = GameObject::Create("Mid", &root.transform());
    GameObject& leaf = GameObject::Create("Leaf", &mid.transform());
    engine::Transform& r = root.transform();
    engine::Transform& m = mid.transform();
    engine::Transform& l = leaf.transform();
    r.SetLocalPosition({0.3f, -1.7f, 2.9f});
    // Tilted and stretched, so that every entry of the root's rows counts in its children's height.
    r.SetLocalRotation(engine::AngleAxis(23.f, glm::normalize(Vec3(0.3f, 1.f, -0.4f))));
    r.SetLocalScale({0.8f, 1.4f, 1.1f});
    m.SetLocalPosition({1.1f, 0.7f, -3.3f});
    m.SetLocalScale({1.3f, 0.6f, 2.2f});
    l.SetLocalPosition({-0.9f, 2.3f, 0.41f});
    // The choices below repeat every 4, 2 and 3 steps, so each combination that can occur comes
    // round every 12 steps, four times in all.
    for (int step = 0; step < 48; ++step) {
        r.Rotate(step % 4 == 0 ? Vec3(0.3f, 1.f, -0.4f) : engine::kUp, 17.3f);
        m.Rotate({1.f, 0.2f, 0.f}, 11.9f);
        l.SetLocalPosition(l.localPosition() + Vec3(0.07f, -0.03f, 0.11f));
        const bool positionFirst = step % 2 == 0;
        // Asked while no matrix of the chain is up to date (the middle one's is, every third step).
        if (step % 3 == 0) (void)m.localToWorldMatrix();
        // Both heights are read before any position or leaf matrix, so they can't just be picked
        // out of a result those reads left behind.
        const float heightFirst = l.positionY();
        const float middleHeightFirst = m.positionY();
        const Vec3 before = positionFirst ? l.position() : Vec3(0.f);
        // glm matrices are indexed by column, so [3] is the translation; Vec3 drops its w.
        const Vec3 fromMatrix(l.localToWorldMatrix()[3]);
        const Vec3 after = l.position();
        if (positionFirst) {
            EXPECT_EQ(before, fromMatrix);
        }
        EXPECT_EQ(after, fromMatrix);
        EXPECT_EQ(heightFirst, fromMatrix.y);
        EXPECT_EQ(l.positionY(), fromMatrix.y);
        EXPECT_EQ(m.position(), Vec3(m.localToWorldMatrix()[3]));
        EXPECT_EQ(middleHeightFirst, m.localToWorldMatrix()[3].y);
        // The root has no parent, so its world height is its local y unchanged.
        EXPECT_EQ(r.positionY(), r.localPosition().y);
    }
}

// Where a transform is, worked out afresh from the local placements up the chain.
engine::Mat4 FreshLocalToWorld(const engine::Transform& t) {
    // Applied right to left: scale, then rotation, then translation.
    const engine::Mat4 local = glm::translate(engine::Mat4(1.f), t.localPosition()) *
                               glm::mat4_cast(t.localRotation()) *
                               glm::scale(engine::Mat4(1.f), t.localScale());
    // Only local values and parent links are read, so a stale cached matrix can't leak into the
    // expected result.
    return t.parent() ? FreshLocalToWorld(*t.parent()) * local : local;
}

TEST_F(HierarchyTest, CachedPlacementsFollowEveryMoveReparentingReadAndDestroy) {
    std::vector<engine::Ref<GameObject>> objects;
    for (int i = 0; i < 10; ++i)
        objects.emplace_back(&GameObject::Create("O" + std::to_string(i)));
    // A fixed seed makes each run take the same steps, so a failure can be repeated from its step
    // number.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a few draws, so the lowest 8 are dropped;
        // n must not be 0.
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 600; ++step) {
        GameObject* go = objects[next(10)].get();
        if (!go) {
            // The slot is drawn again, so it need not be the empty one: a live object may lose its
            // slot and still be the parent of others.
            objects[next(10)] = &GameObject::Create("New");
            continue;
        }
        engine::Transform& t = go->transform();
        switch (next(6)) {
            case 0:
                t.SetLocalPosition(t.localPosition() + Vec3(0.3f, -0.2f, 0.1f));
                break;
            case 1:
                t.Rotate({0.2f, 1.f, 0.1f}, 23.f);
                break;
            case 2: {
                GameObject* other = objects[next(10)].get();
                // Hanging t under its own descendant would close a loop, and FreshLocalToWorld
                // would never return. The last draw picks between keeping the world and the local
                // placement.
                if (other && !other->transform().IsChildOf(t)) t.SetParent(&other->transform(), next(2) == 0);
                break;
            }
            case 3:
                t.SetParent(nullptr);
                break;
            // Changes nothing in the scene, but brings this chain's cache up to date, so later
            // changes start from a mix of fresh and stale matrices.
            case 4:
                (void)t.localToWorldMatrix();
                break;
            default:
                if (next(4) == 0) engine::DestroyImmediate(go);
                break;
        }
        // One object read after each step (reading makes its chain clean, the rest stays as it
        // was), all of them now and then.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const GameObject* o = objects[i].get();
            // Step 13 reads only slot 3; steps 49, 99 and so on up to 599 read all ten.
            if (!o || (step % 50 != 49 && i != step % objects.size())) continue;
            const engine::Mat4 fresh = FreshLocalToWorld(o->transform());
            const engine::Mat4& cached = o->transform().localToWorldMatrix();
            for (int c = 0; c < 4; ++c) {
                // The tolerance grows with the entry, 0.001 at 0 and 0.01 at 9, because rounding
                // errors grow with distance along a deep chain.
                for (int r = 0; r < 4; ++r)
                    ASSERT_NEAR(cached[c][r], fresh[c][r], 1e-3f * (1.f + std::abs(fresh[c][r])))
                        << "step " << step << ", " << o->name();
            }
        }
    }
}

TEST_F(HierarchyTest, RotatingTheParentMovesChildrenAndAdvancesTheirWorldStamp) {
    GameObject& root = GameObject::Create("Root");
    GameObject& tile = GameObject::Create("Tile", &root.transform());
    tile.transform().SetLocalPosition({0, 0, 3});
    const auto stamp = tile.transform().worldChangeStamp();
    const auto localStamp = tile.transform().localChangeStamp();
    // Only the root's local rotation is written, so the tile's world stamp must grow while its
    // local stamp stays put.
    root.transform().Rotate(engine::kUp, 90.f);
    ExpectNear(tile.transform().position(), {3, 0, 0});
    EXPECT_GT(tile.transform().worldChangeStamp(), stamp);
    EXPECT_EQ(tile.transform().localChangeStamp(), localStamp);
}

TEST_F(HierarchyTest, LookupsWalkHierarchyOrderWithAndWithoutInactiveObjects) {
    struct Marker : engine::Component {};
    GameObject& root = GameObject::Create("root");
    GameObject& a = GameObject::Create("a", &root.transform());
    GameObject& a1 = GameObject::Create("a1", &a.transform());
    GameObject& b = GameObject::Create("b", &root.transform());
    // With a marker on each object, the names returned show exactly which objects a lookup
    // visited, and in what order.
    for (GameObject* go : {&root, &a, &a1, &b})
        go->AddComponent<Marker>();
    a.SetActive(false);
    auto names = [](const std::vector<Marker*>& ms) {
        std::vector<std::string> out;
        for (auto* m : ms)
            out.push_back(m->gameObject().name());
        return out;
    };
    EXPECT_THAT(names(root.GetComponentsInChildren<Marker>()), testing::ElementsAre("root", "b"));
    EXPECT_THAT(names(root.GetComponentsInChildren<Marker>(true)),
                testing::ElementsAre("root", "a", "a1", "b"));
    // The search starts at the object itself, and a is inactive, so even its own marker is passed
    // over.
    EXPECT_EQ(a.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(a1.GetComponentInParent<Marker>()->gameObject().name(), "a1");
    // Moves b ahead of a; a1 still comes straight after its parent, as the walk is depth first.
    b.transform().SetSiblingIndex(0);
    EXPECT_THAT(names(root.GetComponentsInChildren<Marker>(true)),
                testing::ElementsAre("root", "b", "a", "a1"));
    // Switching a off reaches a1 through the hierarchy only; its own flag stays set.
    EXPECT_FALSE(a1.activeInHierarchy());
    EXPECT_TRUE(a1.activeSelf());
}

TEST_F(HierarchyTest, LayersOutsideTheRangeAreRefused) {
    GameObject& go = GameObject::Create("L");
    go.SetLayer(31);
    EXPECT_THROW(go.SetLayer(32), std::out_of_range);
    EXPECT_THROW(go.SetLayer(-1), std::out_of_range);
    // A refused call leaves the earlier layer in place.
    EXPECT_EQ(go.layer(), 31);
}

TEST_F(HierarchyTest, ARefReadsNoneOnceItsObjectIsDestroyed) {
    GameObject& go = GameObject::Create("R");
    engine::Ref<engine::Transform> t(go.transform());
    engine::Ref<engine::Object> asObject(&go);
    EXPECT_TRUE(t);
    // Takes effect before returning, so the reference go must not be used from here on; the
    // handles can still be asked.
    engine::Engine::Get().world().DestroyImmediate(&go);
    EXPECT_FALSE(t);
    EXPECT_EQ(asObject.get(), nullptr);
}

TEST_F(HierarchyTest, ReachingThroughADeadOrEmptyRefThrowsAnErrorNamingTheType) {
    GameObject& go = GameObject::Create("R");
    engine::Ref<engine::Transform> dead(go.transform());
    engine::Engine::Get().world().DestroyImmediate(&go);
    const engine::Ref<engine::Transform> empty;
    struct Case {
        const char* name;
        // The lambdas hold references to dead and empty and run only in the loop below, inside the
        // try.
        std::function<void()> use;
        const char* message;
    };
    const Case cases[] = {
        {"* on a destroyed object", [&] { (void)*dead; }, "type 'Transform' has been destroyed"},
        {"-> on a destroyed object", [&] { (void)dead->position(); }, "type 'Transform' has been destroyed"},
        {"* on an empty handle", [&] { (void)*empty; }, "type 'Transform' was used, but it has never"},
        {"-> on an empty handle", [&] { (void)empty->position(); },
         "type 'Transform' was used, but it has never"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.use();
            // Reached only if the use did not throw; it records a failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "no error";
        } catch (const engine::MissingReferenceError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message));
        }
    }
}

// A callback that reaches through a handle to a destroyed object stops with a logged error; the
// frame and the object's later callbacks go on.
TEST_F(HierarchyTest, ADeadRefInACallbackIsLoggedAndTheFrameGoesOn) {
    struct Follower : engine::Component {
        engine::Ref<engine::Transform> target;
        int updates = 0;
        void Update() override {
            // Counted before the handle is used, so an update that throws is counted too.
            ++updates;
            (void)target->position();
        }
    };
    GameObject& target = GameObject::Create("Target");
    auto& follower = GameObject::Create("Follower").AddComponent<Follower>();
    follower.target = engine::Ref<engine::Transform>(target.transform());
    RunFrames(1);
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
    engine::Destroy(target);
    RunFrames(1);  // the destroy is carried out at the end of this frame
    RunFrames(2);
    // One, one and two frames make four updates; the target was still there in the first two,
    // which leaves two errors.
    EXPECT_EQ(follower.updates, 4);
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Update on 'Follower'"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "type 'Transform' has been destroyed"));
}

}  // namespace
