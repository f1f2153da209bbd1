#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/batched_compound.h"
#include "engine/physics/hull_shape.h"

namespace {

using engine::physics_detail::BatchedCompound;
using engine::physics_detail::CompoundCache;

// The tree the compound must build, made the plain way: at every node the median of the
// children's centres along the widest spread of the centres, ties by the child's index.
struct Reference {
    struct Leaf {
        btScalar centre[3];
        int child;
    };
    struct Node {
        int child = -1;  // a leaf's child; -1 for a split
        std::unique_ptr<Node> lower, upper;
    };

    static std::unique_ptr<Node> Build(Leaf* first, Leaf* last) {
        auto node = std::make_unique<Node>();
        if (last - first == 1) {
            node->child = first->child;
            return node;
        }
        btScalar lo[3], hi[3];
        for (int a = 0; a < 3; ++a)
            lo[a] = hi[a] = first->centre[a];
        for (const Leaf* l = first + 1; l != last; ++l) {
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], l->centre[a]);
                hi[a] = std::max(hi[a], l->centre[a]);
            }
        }
        const int axis = btVector3(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]).maxAxis();
        Leaf* middle = first + (last - first) / 2;
        std::nth_element(first, middle, last, [axis](const Leaf& a, const Leaf& b) {
            return a.centre[axis] < b.centre[axis] || (a.centre[axis] == b.centre[axis] && a.child < b.child);
        });
        node->lower = Build(first, middle);
        node->upper = Build(middle, last);
        return node;
    }
};

// Compares the compound's tree with the reference, node for node: the same splits, the same
// children in the same places, bounds to the bit.
void ExpectSame(const btDbvtNode* node, const Reference::Node& want, btCompoundShape& compound,
                const std::string& path) {
    ASSERT_NE(node, nullptr) << path;
    if (want.child >= 0) {
        ASSERT_TRUE(node->isleaf()) << path;
        EXPECT_EQ(node->dataAsInt, want.child) << path;
        EXPECT_EQ(compound.getChildList()[want.child].m_node, node) << path;
        btVector3 lo, hi;
        const btCompoundShapeChild& child = compound.getChildList()[want.child];
        child.m_childShape->getAabb(child.m_transform, lo, hi);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(node->volume.Mins()[a]),
                      std::bit_cast<std::uint32_t>(lo[a]))
                << path;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(node->volume.Maxs()[a]),
                      std::bit_cast<std::uint32_t>(hi[a]))
                << path;
        }
        return;
    }
    ASSERT_TRUE(node->isinternal()) << path;
    EXPECT_EQ(node->childs[0]->parent, node) << path;
    EXPECT_EQ(node->childs[1]->parent, node) << path;
    ExpectSame(node->childs[0], *want.lower, compound, path + "0");
    ExpectSame(node->childs[1], *want.upper, compound, path + "1");
}

void ExpectTight(const btDbvtNode* node) {
    if (!node || node->isleaf()) return;
    for (int a = 0; a < 3; ++a) {
        const btScalar lo = std::min(node->childs[0]->volume.Mins()[a], node->childs[1]->volume.Mins()[a]);
        const btScalar hi = std::max(node->childs[0]->volume.Maxs()[a], node->childs[1]->volume.Maxs()[a]);
        EXPECT_EQ(node->volume.Mins()[a], lo);
        EXPECT_EQ(node->volume.Maxs()[a], hi);
    }
    ExpectTight(node->childs[0]);
    ExpectTight(node->childs[1]);
}

struct Layout {
    const char* name;
    // Height of piece i of n; pieces with the same height in a row form a stage.
    float (*height)(int i, int n);
};

TEST(CompoundTreeTest, TheTreeIsTheMedianSplitTreeHoweverThePiecesArrive) {
    const Layout layouts[] = {
        // Stages top down, each at one height (a level), with the end point's stage second.
        {"stages top down",
         [](int i, int) { return i < 12   ? -5.f
                                 : i < 24 ? -80.f
                                          : -8.f - 3.f * float((i - 24) / 12); }},
        // Stages bottom up, and stages that come back to a height already used.
        {"stages bottom up", [](int i, int) { return 3.f * float(i / 12); }},
        {"heights used twice", [](int i, int) { return float((i / 6) % 5); }},
        // Every piece at its own height, and every piece at one height (with zeros of both signs).
        {"all different", [](int i, int n) { return float(n - i) * 0.37f; }},
        {"one height", [](int i, int) { return i % 2 ? 0.f : -0.f; }},
    };
    std::mt19937 random(7);
    for (const Layout& layout : layouts) {
        for (int n : {1, 2, 3, 4, 5, 17, 64, 300}) {
            SCOPED_TRACE(testing::Message() << layout.name << ", " << n << " pieces");
            CompoundCache cache;
            btBoxShape box(btVector3(0.3f, 0.1f, 0.2f));
            // Hulls as a level's pieces are, and boxes: both kinds of bounds.
            engine::physics_detail::HullShape hull;
            for (const btVector3& p : {btVector3(-0.3f, 0.f, 0.1f), btVector3(0.4f, 0.f, 0.2f),
                                       btVector3(0.f, 0.3f, -0.2f), btVector3(0.1f, -0.1f, 0.35f)})
                hull.addPoint(p, false);
            hull.recalcLocalAabb();
            hull.setMargin(0.f);
            BatchedCompound compound(cache);
            std::uniform_int_distribution<int> slot(0, 11);
            for (int i = 0; i < n; ++i) {
                // Pieces around a ring at twelve angles: many share a centre along x or z.
                const float angle = 0.5235988f * static_cast<float>(slot(random));
                btTransform t(btQuaternion(btVector3(0, 1, 0), angle),
                              btVector3(std::sin(angle) * 1.5f, layout.height(i, n), std::cos(angle) * 1.5f));
                if (i % 7 == 3) t.setOrigin(btVector3(-0.f, t.getOrigin().y(), 0.f));
                compound.AddChild(t, i % 3 == 1 ? static_cast<btCollisionShape*>(&box) : &hull);
            }
            compound.Refresh();
            std::vector<Reference::Leaf> leaves;
            for (int i = 0; i < n; ++i) {
                btVector3 lo, hi;
                const btCompoundShapeChild& child = compound.getChildList()[i];
                child.m_childShape->getAabb(child.m_transform, lo, hi);
                const btVector3 c = (lo + hi) * btScalar(0.5);
                leaves.push_back(Reference::Leaf{{c.x(), c.y(), c.z()}, i});
            }
            const auto want = Reference::Build(leaves.data(), leaves.data() + n);
            ExpectSame(compound.getDynamicAabbTree()->m_root, *want, compound, "root ");
            EXPECT_EQ(compound.getDynamicAabbTree()->m_leaves, n);
            // A few pieces taken out are refitted out of the tree: every split still bounds its
            // two halves exactly.
            for (int k = 0; k < n / 4; ++k)
                compound.RemoveChild((k * 7) % compound.getNumChildShapes());
            compound.Refresh();
            ExpectTight(compound.getDynamicAabbTree()->m_root);
        }
    }
}

}  // namespace
