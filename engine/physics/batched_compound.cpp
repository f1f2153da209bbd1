#include "engine/physics/batched_compound.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::physics_detail {

namespace {
/// A batch smaller than this share of the children is inserted into the tree one by one.
constexpr int kRebuildShare = 8;
/// Once this share of the tree has been taken out since the last Refresh, the rest of it goes
/// too and is rebuilt: a few colliders taken out are a small share, refitted leaf by leaf for a
/// tiny part of what a rebuild costs.
constexpr int kDropShare = 2;
}  // namespace

CompoundCache::~CompoundCache() {
    for (btDbvtNode* node : nodes_)
        btAlignedFree(node);
    btAlignedFree(children_);
}

void* CompoundCache::TakeChildren(int& capacity) {
    capacity = 0;
    if (childrenLent_ || !children_) return nullptr;
    childrenLent_ = true;
    capacity = childCapacity_;
    return children_;
}

void CompoundCache::KeepChildren(void* storage, int wanted) {
    if (storage == children_) childrenLent_ = false;
    if (childrenLent_ || wanted <= childCapacity_) return;
    btAlignedFree(children_);
    children_ = btAlignedAlloc(sizeof(btCompoundShapeChild) * static_cast<std::size_t>(wanted), 16);
    childCapacity_ = wanted;
}

btDbvtNode* CompoundCache::Take() {
    // Nodes as btDbvt makes them, so that its own removal, update and teardown work on them.
    if (nodes_.empty()) return new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    btDbvtNode* node = nodes_.back();
    nodes_.pop_back();
    return new (node) btDbvtNode();
}

void CompoundCache::KeepTree(btDbvtNode* root) {
    if (!root) return;
    const std::size_t first = nodes_.size();
    nodes_.push_back(root);
    for (std::size_t i = first; i < nodes_.size(); ++i) {
        btDbvtNode* node = nodes_[i];
        if (node->isinternal()) {
            nodes_.push_back(node->childs[0]);
            nodes_.push_back(node->childs[1]);
        }
    }
}

BatchedCompound::BatchedCompound(CompoundCache& nodes) : btCompoundShape(true, 0), nodes_(nodes) {
    int capacity = 0;
    childStorage_ = nodes_.TakeChildren(capacity);
    // The array does not own the storage: once outgrown it moves to storage of its own.
    if (childStorage_) m_children.initializeFromBuffer(childStorage_, 0, capacity);
}

BatchedCompound::~BatchedCompound() {
    // The tree's nodes go to the cache; Bullet's teardown then finds an empty tree.
    nodes_.KeepTree(m_dynamicAabbTree->m_root);
    m_dynamicAabbTree->m_root = nullptr;
    m_dynamicAabbTree->m_leaves = 0;
    const int wanted = m_children.capacity();
    m_children.clear();  // frees the array's storage only if it is its own
    nodes_.KeepChildren(childStorage_, wanted);
}

int BatchedCompound::AddChild(const btTransform& placement, btCollisionShape* shape) {
    btCompoundShapeChild child;
    child.m_transform = placement;
    child.m_childShape = shape;
    child.m_childShapeType = shape->getShapeType();
    child.m_childMargin = shape->getMargin();
    child.m_node = nullptr;
    m_children.push_back(child);
    ++m_updateRevision;
    ++untreed_;
    boundsStale_ = true;
    return m_children.size() - 1;
}

void BatchedCompound::RemoveChild(int index) {
    ++m_updateRevision;
    if (m_children[index].m_node && ++removedFromTree_ * kDropShare >= treedAtRefresh_) DropTree();
    if (btDbvtNode* node = m_children[index].m_node)
        RemoveLeaf(node);
    else
        --untreed_;
    const int last = m_children.size() - 1;
    if (index != last) {
        m_children.swap(index, last);
        if (btDbvtNode* moved = m_children[index].m_node) moved->dataAsInt = index;
    }
    m_children.pop_back();
    boundsStale_ = true;
}

namespace {

/// Merge of the node's children into its bounds; false when they were the same before (by
/// NotEqual: zeros of either sign alike).
bool Refit(btDbvtNode& node) {
#if defined(__SSE2__)
    // Merge's x, y and z: the lesser of a's and b's lower corner unless b's is less (_mm_min_ps(a,
    // b)), and so on; the unused fourth lane kept as Merge keeps it.
    const btDbvtVolume& a = node.childs[0]->volume;
    const btDbvtVolume& b = node.childs[1]->volume;
    float* r0 = const_cast<float*>(node.volume.Mins().m_floats);
    float* r1 = const_cast<float*>(node.volume.Maxs().m_floats);
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 old0 = _mm_loadu_ps(r0), old1 = _mm_loadu_ps(r1);
    const __m128 mi = _mm_min_ps(_mm_loadu_ps(a.Mins().m_floats), _mm_loadu_ps(b.Mins().m_floats));
    const __m128 mx = _mm_max_ps(_mm_loadu_ps(a.Maxs().m_floats), _mm_loadu_ps(b.Maxs().m_floats));
    const int same = _mm_movemask_ps(_mm_cmpeq_ps(mi, old0)) & _mm_movemask_ps(_mm_cmpeq_ps(mx, old1));
    _mm_storeu_ps(r0, _mm_or_ps(_mm_and_ps(xyz, mi), _mm_andnot_ps(xyz, old0)));
    _mm_storeu_ps(r1, _mm_or_ps(_mm_and_ps(xyz, mx), _mm_andnot_ps(xyz, old1)));
    return (same & 7) != 7;
#else
    const btDbvtVolume before = node.volume;
    Merge(node.childs[0]->volume, node.childs[1]->volume, node.volume);
    return NotEqual(before, node.volume);
#endif
}

}  // namespace

void BatchedCompound::RemoveLeaf(btDbvtNode* leaf) {
    btDbvt& tree = *m_dynamicAabbTree;
    --tree.m_leaves;
    if (leaf == tree.m_root) {
        tree.m_root = nullptr;
        nodes_.Keep(leaf);
        return;
    }
    btDbvtNode* parent = leaf->parent;
    btDbvtNode* above = parent->parent;
    btDbvtNode* sibling = parent->childs[parent->childs[0] == leaf ? 1 : 0];
    if (!above) {
        tree.m_root = sibling;
        sibling->parent = nullptr;
    } else {
        above->childs[above->childs[0] == parent ? 0 : 1] = sibling;
        sibling->parent = above;
        for (btDbvtNode* node = above; node; node = node->parent) {
            if (!Refit(*node)) break;
        }
    }
    nodes_.Keep(parent);
    nodes_.Keep(leaf);
}

btDbvtNode* BatchedCompound::InsertLeaf(const btDbvtVolume& volume, int child) {
    // btDbvt::insert step for step, so that the tree takes the same shape, with nodes from the
    // cache: those of Bullet's own insert would be new every time and, taken out later, pile up
    // in the cache, one body after another.
    btDbvt& tree = *m_dynamicAabbTree;
    btDbvtNode* leaf = nodes_.Take();
    leaf->volume = volume;
    leaf->parent = nullptr;
    leaf->dataAsInt = child;
    leaf->childs[1] = nullptr;
    ++tree.m_leaves;
    if (!tree.m_root) {
        tree.m_root = leaf;
        return leaf;
    }
    btDbvtNode* sibling = tree.m_root;
    while (sibling->isinternal())
        sibling = sibling->childs[Select(volume, sibling->childs[0]->volume, sibling->childs[1]->volume)];
    btDbvtNode* above = sibling->parent;
    btDbvtNode* node = nodes_.Take();
    node->parent = above;
    node->data = nullptr;
    Merge(volume, sibling->volume, node->volume);
    node->childs[0] = sibling;
    node->childs[1] = leaf;
    sibling->parent = node;
    leaf->parent = node;
    if (!above) {
        tree.m_root = node;
        return leaf;
    }
    above->childs[above->childs[1] == sibling ? 1 : 0] = node;
    // Widen the nodes above until one already holds the new bounds.
    for (btDbvtNode* at = node; (above = at->parent) != nullptr; at = above) {
        if (above->volume.Contain(at->volume)) break;
        Merge(above->childs[0]->volume, above->childs[1]->volume, above->volume);
    }
    return leaf;
}

void BatchedCompound::DropTree() {
    nodes_.KeepTree(m_dynamicAabbTree->m_root);
    m_dynamicAabbTree->m_root = nullptr;
    m_dynamicAabbTree->m_leaves = 0;
    const int n = m_children.size();
    for (int i = 0; i < n; ++i)
        m_children[i].m_node = nullptr;
    untreed_ = n;
    boundsStale_ = true;
}

bool BatchedCompound::Refresh() {
    treedAtRefresh_ = m_children.size();
    removedFromTree_ = 0;
    if (!boundsStale_ && untreed_ == 0) return false;
    if (untreed_ > 0) {
        const int n = m_children.size();
        if (untreed_ * kRebuildShare >= n) {
            RebuildTree();
        } else {
            for (int i = 0; i < n; ++i) {
                btCompoundShapeChild& child = m_children[i];
                if (child.m_node) continue;
                btVector3 lo, hi;
                child.m_childShape->getAabb(child.m_transform, lo, hi);
                child.m_node = InsertLeaf(btDbvtVolume::FromMM(lo, hi), i);
            }
        }
        untreed_ = 0;
    }
    if (boundsStale_) {
        boundsStale_ = false;
        // The tree's root bounds every child (removals refit the nodes above them), so the
        // compound's bounds need no pass over the children.
        if (const btDbvtNode* root = m_dynamicAabbTree->m_root) {
            m_localAabbMin = root->volume.Mins();
            m_localAabbMax = root->volume.Maxs();
        } else {
            btCompoundShape::recalculateLocalAabb();
        }
    }
    return true;
}

namespace {

/// The bits of `f` as an unsigned number in the order of the floats (finite ones; both zeros
/// the same).
std::uint32_t OrderedBits(btScalar f) {
    if (f == btScalar(0)) f = btScalar(0);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

}  // namespace

void BatchedCompound::RebuildTree() {
    // The old tree's nodes are kept for the new one rather than freed and allocated again.
    nodes_.KeepTree(m_dynamicAabbTree->m_root);
    m_dynamicAabbTree->m_root = nullptr;
    m_dynamicAabbTree->m_leaves = 0;
    const int n = m_children.size();
    if (n == 0) return;
    CompoundCache::RebuildScratch& s = nodes_.scratch();
    s.leaves.resize(static_cast<std::size_t>(n));
    s.volumes.resize(static_cast<std::size_t>(n));
    s.runs.clear();
    for (int i = 0; i < n; ++i) {
        btCompoundShapeChild& child = m_children[i];
        btVector3 lo, hi;
        child.m_childShape->getAabb(child.m_transform, lo, hi);
        s.volumes[static_cast<std::size_t>(i)] = btDbvtVolume::FromMM(lo, hi);
        const btVector3 centre = (lo + hi) * btScalar(0.5);
        s.leaves[static_cast<std::size_t>(i)] = Leaf{{centre.x(), centre.y(), centre.z()}, i};
        const std::uint64_t key =
            std::uint64_t{OrderedBits(centre.y())} << 32 | static_cast<std::uint32_t>(i);
        if (!s.runs.empty() && s.runs.back().key >> 32 == key >> 32) {
            ++s.runs.back().count;
        } else {
            s.runs.push_back(CompoundCache::Run{key, i, 1});
        }
    }
    // A level's pieces come stage by stage, each stage at one height: sorting the stages by
    // height (then by their first child) puts the pieces in the order of their heights, ties by
    // index, which is what a split across the heights looks for.
    std::sort(s.runs.begin(), s.runs.end(),
              [](const CompoundCache::Run& a, const CompoundCache::Run& b) { return a.key < b.key; });
    s.byHeight.resize(static_cast<std::size_t>(n));
    Leaf* out = s.byHeight.data();
    for (const CompoundCache::Run& run : s.runs)
        out = std::copy_n(s.leaves.data() + run.first, run.count, out);
    m_dynamicAabbTree->m_root = Build(s.byHeight.data(), s.byHeight.data() + n, nullptr, true);
    m_dynamicAabbTree->m_leaves = n;
    nodes_.Reserve(static_cast<std::size_t>(2 * n));
}

btDbvtNode* BatchedCompound::Build(Leaf* first, Leaf* last, btDbvtNode* parent, bool byHeight) {
    btDbvtNode* node = nodes_.Take();
    node->parent = parent;
    if (last - first == 1) {
        node->volume = nodes_.scratch().volumes[static_cast<std::size_t>(first->child)];
        node->childs[0] = nullptr;
        node->childs[1] = nullptr;
        node->dataAsInt = first->child;
        m_children[first->child].m_node = node;
        return node;
    }
    // Split at the median of the children's centres along the widest spread of the centres
    // (the child's index breaks ties, so the halves do not hang on the order of the leaves).
    btScalar x0 = first->centre[0], y0 = first->centre[1], z0 = first->centre[2];
    btScalar x1 = x0, y1 = y0, z1 = z0;
#if defined(__SSE2__)
    {
        // The three centres of a leaf side by side (its fourth lane, the index, goes unread):
        // _mm_min_ps(c, lo) is std::min(lo, c) and _mm_max_ps(c, hi) std::max(hi, c), zeros and all.
        static_assert(sizeof(Leaf) == 4 * sizeof(float) && std::is_same_v<btScalar, float>);
        __m128 lo = _mm_loadu_ps(first->centre), hi = lo;
        for (const Leaf* l = first + 1; l != last; ++l) {
            const __m128 c = _mm_loadu_ps(l->centre);
            lo = _mm_min_ps(c, lo);
            hi = _mm_max_ps(c, hi);
        }
        alignas(16) float a[4], b[4];
        _mm_store_ps(a, lo);
        _mm_store_ps(b, hi);
        x0 = a[0], y0 = a[1], z0 = a[2];
        x1 = b[0], y1 = b[1], z1 = b[2];
    }
#else
    for (const Leaf* l = first + 1; l != last; ++l) {
        x0 = std::min(x0, l->centre[0]);
        x1 = std::max(x1, l->centre[0]);
        y0 = std::min(y0, l->centre[1]);
        y1 = std::max(y1, l->centre[1]);
        z0 = std::min(z0, l->centre[2]);
        z1 = std::max(z1, l->centre[2]);
    }
#endif
    const int axis = btVector3(x1 - x0, y1 - y0, z1 - z0).maxAxis();
    Leaf* middle = first + (last - first) / 2;
    // Leaves in the order of their heights are split across the heights as they stand, and both
    // halves stay in that order.
    const bool sorted = byHeight && axis == 1;
    if (!sorted) {
        const auto less = [axis](const Leaf& a, const Leaf& b) {
            return a.centre[axis] < b.centre[axis] || (a.centre[axis] == b.centre[axis] && a.child < b.child);
        };
        if (last - first <= 3) {
            // The lower half is the least leaf alone.
            std::iter_swap(first, std::min_element(first, last, less));
        } else {
            std::nth_element(first, middle, last, less);
        }
    }
    node->childs[0] = Build(first, middle, node, sorted);
    node->childs[1] = Build(middle, last, node, sorted);
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
}

}  // namespace engine::physics_detail
