#pragma once
// The compound shape of a rigid body, built for many children added and removed in batches: a
// body may hold thousands of convex pieces, added a collider's worth at a time and taken out a
// group of colliders at a time. Children are appended without touching the tree of child bounds,
// and Refresh (once per sync) brings the tree and the compound's bounds up to date: a large batch
// rebuilds the tree in one top-down pass (median splits of the children's bounds), a small one is
// inserted into it. Inserting thousands of pieces one at a time, in the order they were laid out,
// gives a lopsided tree and costs several times more to build and to cast rays through.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

/// Tree nodes and a children's array kept between compounds: when a body with many pieces goes, the
/// next one takes its nodes instead of allocating thousands again, and fills the array instead of
/// growing one of its own again. Frees them when it goes.
class CompoundCache {
  public:
    CompoundCache() = default;
    CompoundCache(const CompoundCache&) = delete;
    CompoundCache& operator=(const CompoundCache&) = delete;
    ~CompoundCache();
    /// A zeroed node, from the cache or freshly allocated the way btDbvt allocates.
    btDbvtNode* Take();
    /// Keeps every node of the tree under `root`.
    void KeepTree(btDbvtNode* root);
    /// Keeps one node.
    void Keep(btDbvtNode* node) { nodes_.push_back(node); }
    /// Makes room for `count` nodes, so that taking a tree apart allocates nothing.
    void Reserve(std::size_t count) { nodes_.reserve(count); }
    /// Storage for the children of one compound, aligned as Bullet aligns them, and how many it
    /// holds; nullptr (and 0) when there is none yet or another compound has it.
    void* TakeChildren(int& capacity);
    /// Gives back what TakeChildren gave (or nullptr), with `wanted` the most children the
    /// compound held: the storage is made that large for the next one.
    void KeepChildren(void* storage, int wanted);

    /// A child as a tree rebuild sorts it: the centre of its bounds and its index.
    struct Leaf {
        btScalar centre[3];
        int child;
    };
    /// A stretch of children in a row whose centres are at one height (a level's stage).
    struct Run {
        std::uint64_t key;  ///< The height's bits in the order of heights, then the first child.
        int first, count;
    };
    /// Scratch of a tree rebuild, kept from one compound to the next.
    struct RebuildScratch {
        std::vector<Leaf> leaves;
        std::vector<Leaf> byHeight;  ///< The leaves in the order of their heights.
        std::vector<Run> runs;
        std::vector<btDbvtVolume> volumes;  ///< Bounds of child i.
    };
    /// See RebuildScratch.
    RebuildScratch& scratch() { return scratch_; }

  private:
    std::vector<btDbvtNode*> nodes_;
    RebuildScratch scratch_;
    void* children_ = nullptr;  ///< Storage of btCompoundShapeChild.
    int childCapacity_ = 0;
    bool childrenLent_ = false;
};

/// The compound shape of a body of many pieces (see above); children are pieces from the ShapeLibrary.
class BatchedCompound final : public btCompoundShape {
  public:
    /// Takes tree nodes and the children's storage from `nodes` and gives them back when it goes
    /// (the cache must outlive it).
    explicit BatchedCompound(CompoundCache& nodes);
    ~BatchedCompound() override;

    /// Appends a child and returns its index; in the tree and the bounds after the next Refresh.
    int AddChild(const btTransform& placement, btCollisionShape* shape);
    /// Removes child `index`; the last child moves into its place. Once half of the tree has
    /// gone since the last Refresh (most of the body's colliders being replaced), the tree is let go
    /// of and rebuilt by Refresh rather than refitted at every removal; a few colliders taken out
    /// are refitted.
    void RemoveChild(int index);
    /// Marks the bounds stale instead of rescanning every child at each removal.
    void recalculateLocalAabb() override { boundsStale_ = true; }
    /// Brings the tree and the bounds up to date; true when anything changed.
    bool Refresh();
    /// The bounds of the children in the compound's frame, as getAabb reads them.
    const btVector3& LocalMin() const { return m_localAabbMin; }
    /// See LocalMin.
    const btVector3& LocalMax() const { return m_localAabbMax; }

  private:
    using Leaf = CompoundCache::Leaf;
    void RebuildTree();
    /// Takes the whole tree down: every child is untreed until the next Refresh.
    void DropTree();
    /// Takes a leaf out of the tree as btDbvt does (refitting the nodes above it), its nodes
    /// going to the cache instead of being freed.
    void RemoveLeaf(btDbvtNode* leaf);
    /// The subtree of the children in [first, last); `byHeight`: they are in the order of their
    /// heights (ties: the lower index first).
    btDbvtNode* Build(Leaf* first, Leaf* last, btDbvtNode* parent, bool byHeight);
    /// Inserts a leaf for child `child` as btDbvt::insert does, with nodes from the cache.
    btDbvtNode* InsertLeaf(const btDbvtVolume& volume, int child);

    CompoundCache& nodes_;
    void* childStorage_ = nullptr;  ///< The cache's storage the children were put in, if any.
    int untreed_ = 0;               ///< Children appended since the tree was last brought up to date.
    int treedAtRefresh_ = 0;        ///< Children in the tree when it was last brought up to date.
    int removedFromTree_ = 0;       ///< Of those, taken out since.
    bool boundsStale_ = false;
};

}  // namespace engine::physics_detail
