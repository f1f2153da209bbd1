#pragma once
// Ray queries with a layer mask: the nearest exact hit on a collider whose object's layer is in
// the mask. The broadphase finds the objects, a compound body's own tree (or the pieces a batch
// gathered from it) finds its children, and the layer of each child is checked before its exact
// test (see exact_ray.h).
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {
class Collider;
}

namespace engine::physics_detail {

class HullShape;

/// One ray's search: the segment from `from` to `to` (world space) and the nearest hit so far.
struct RaySearch {
    btVector3 from{0, 0, 0}, to{0, 0, 0};  ///< The segment's ends, world space.
    Collider* collider = nullptr;          ///< Nearest hit so far, or nullptr.
    btScalar fraction = 1;                 ///< Of the segment, at the nearest hit.
    btVector3 normal{0, 1, 0};             ///< World normal at the nearest hit.

    /// Whether a hit at fraction `t` on `owner` beats the nearest so far.
    bool Nearer(btScalar t, const Collider* owner) const;
    /// Tests a shape placed at `placement` in the world, owned by `owner`.
    void TestWorld(const btCollisionShape* shape, const btTransform& placement, Collider* owner,
                   int layerMask);
    /// Tests a compound's child placed at `child` in the compound's frame, with this ray from `a`
    /// to `b` already in that frame and `basis` the compound's world rotation (for the normal).
    void TestLocal(const btCollisionShape* shape, const btTransform& child, const btVector3& a,
                   const btVector3& b, const btMatrix3x3& basis, Collider* owner, int layerMask);
    /// TestLocal with the ray already in the child's own frame (from `a` to `b`) and the owner's
    /// layer already found in the mask.
    void TestChild(const btCollisionShape* shape, const btTransform& child, const btVector3& a,
                   const btVector3& b, const btMatrix3x3& basis, Collider* owner);
    /// TestChild of a hull whose bounds the ray is already known to meet.
    void TestHull(const HullShape& hull, const btTransform& child, const btVector3& a, const btVector3& b,
                  const btMatrix3x3& basis, Collider* owner);

  private:
    /// Keeps a hit on a compound's child, at fraction `t` with normal `n` in the child's frame,
    /// when it beats the nearest so far.
    void Keep(btScalar t, const btVector3& n, const btTransform& child, const btMatrix3x3& basis,
              Collider* owner);
};

/// Many rays answered together: the objects near any of them are gathered once (one pass over the
/// broadphase and over each compound's tree for the bounds of all the rays), then each ray is
/// tested against the gathered pieces whose bounds its own bounds touch, nearest first along the
/// rays' common direction and no further than its nearest hit so far. A ray straight along y away
/// from the compound's axis looks only at the pieces whose angles round that axis reach its own;
/// another that stays within one cell of a grid over the pieces' x and z, only at the pieces that
/// reach into that cell.
/// The pieces stay gathered for later batches within their bounds; pieces taken out of the
/// compound are passed over from then on. The hits are those each ray finds going down the trees
/// on its own.
class RayBatch {
  public:
    /// With `gather` false, a compound whose pieces are not kept from an earlier batch is searched
    /// down its tree for each ray instead (one short ray gains nothing from gathering).
    void Run(btDbvtBroadphase& broadphase, std::span<RaySearch> rays, int layerMask, bool hitTriggers,
             bool gather = true);
    /// Drops the pieces kept from the last batch; the physics world calls it whenever a solid
    /// collider is added to a body or a body goes. Until then a batch within the bounds gathered
    /// last (a second, closer look; the next look a little further down) reuses them: they are
    /// kept in their compound's own frame, so turning or moving the body leaves them good.
    void Forget();
    /// The pieces of `collider` have been taken out of the compound of `object`, whose revision
    /// went from `before` to `after`: the kept pieces of that compound stay good without them.
    void Forget(const Collider& collider, const btCollisionObject& object, int before, int after);

  private:
    /// A compound's child near the rays.
    struct Candidate {
        const btCollisionShape* shape;
        const HullShape* hull;  ///< The shape when it is a hull, else nullptr.
        Collider* owner;
    };
    /// A candidate's bounds in the compound's frame, laid out for a four-wide compare (the
    /// fourth lane is unused).
    struct alignas(16) Box {
        btScalar lo[4];
        btScalar hi[4];
    };
    /// Where a segment along y lies across a hull child turned about y only, in the child's x
    /// and z: (x - x0) xx + (z - z0) zx and (x - x0) xz + (z - z0) zz, and the hull's bounds on
    /// those axes (infinite for any other child).
    struct Across {
        btScalar x, z;            ///< The child's origin.
        btScalar xx, zx, xz, zz;  ///< Its basis' entries [0][0], [2][0], [0][2] and [2][2].
        btScalar loX, hiX, loZ, hiZ;
    };
    /// The Across of a child with shape `hull` (nullptr: not a hull) placed at `placement`.
    static Across AcrossOf(const HullShape* hull, const btTransform& placement);
    /// A child as gathered, before the candidates are put in order.
    struct Gathered {
        Candidate candidate;
        int child;  ///< Its index in the compound.
        btDbvtVolume bounds;
    };
    /// Where a gathered child goes in the order: its least projection on u and its place.
    struct Key {
        btScalar nearest;
        std::uint32_t index;
    };
    /// The cells a candidate's bounds reach: columns x0..x1 and rows z0..z1.
    struct Span {
        std::uint8_t x0, x1, z0, z1;
    };
    /// The children of `compound` within `bounds`, nearest first along `u`, into candidates_,
    /// boxes_ and nearest_, and into the grid.
    void Gather(const btCollisionObject* object, const btCompoundShape* compound, const btDbvtVolume& bounds,
                const btVector3& u);
    /// Takes the candidates of the colliders in removed_ out of the search.
    void Prune();
    /// Sorts the candidates into the cells of the grid.
    void BuildGrid();
    /// Sectors round the compound's y axis, for segments along y (a power of two; with each
    /// candidate's own angles tested first, few sectors do: 32 took fewer instructions than 128).
    static constexpr int kSectors = 32;
    /// Where (x, z) lies round the y axis: from 0 to 4, rising with the angle (not in proportion).
    static btScalar SectorAngle(btScalar x, btScalar z);
    /// The sector of a point at SectorAngle `angle`.
    static int SectorOf(btScalar angle);
    /// Whether a segment along y at (x, z) is answered from its sector: clear of the axis, where
    /// the angle is well defined, and not far out.
    static bool SectorAnswers(btScalar x, btScalar z) {
        const btScalar r = std::abs(x) + std::abs(z);
        return r > btScalar(1e-2) && r < btScalar(1e4);
    }
    /// Sorts the candidates into the sectors their angles reach.
    void BuildSectors();
    /// Of a hull's points, those at the least and the greatest angle about its own y axis (both
    /// nullptr when its angles span half a turn or more, or a point lies on the axis).
    struct HullEnds {
        const HullShape* hull;
        const btVector3* low;
        const btVector3* high;
    };
    /// The HullEnds of `hull`, worked out once per gathering; nullptr once the room for them is full.
    const HullEnds* EndsOf(const HullShape& hull);
    /// The column (along x) or row (along z) of the grid that `v` falls in, clamped to the grid.
    static int CellOf(btScalar v, btScalar origin, btScalar perCell, int cells);
    /// Tests the ray of `search` from `a` to `b` (the compound's frame) against the candidates
    /// whose boxes its bounds meet, nearest first, while they can still hold a nearer hit.
    void SearchCandidates(RaySearch& search, const btVector3& a, const btVector3& b, const btMatrix3x3& basis,
                          int layerMask);

    std::vector<const btCollisionObject*> objects_;
    std::vector<Gathered> gathered_;     ///< Scratch of Gather, in the tree's order.
    std::vector<Key> order_;             ///< Scratch of Gather: gathered_ nearest first.
    std::vector<Candidate> candidates_;  ///< Nearest first.
    /// Placement of candidates_[i] in the compound's frame, copied: the compound's children
    /// move in their array as others are removed, while the kept candidates stay.
    std::vector<btTransform> placements_;
    std::vector<Across> across_;     ///< Of candidates_[i].
    std::vector<Box> boxes_;         ///< Bounds of candidates_[i].
    std::vector<btScalar> nearest_;  ///< Least projection of boxes_[i] on the direction u.
    /// A candidate's place in candidates_, by its owner.
    struct OwnerPlace {
        const Collider* owner;
        std::uint32_t index;
    };
    /// The candidates with an owner, ordered by owner: Prune looks up the removed ones there.
    std::vector<OwnerPlace> byOwner_;
    // The candidates by where they lie across the compound's x and z: a grid of cells over their
    // bounds, each listing (nearest first) the candidates whose bounds reach into it. A ray
    // within one cell looks at that cell's list only.
    /// Lists of candidates: first all of them, then each cell's, one after the other.
    std::vector<std::uint32_t> lists_;
    /// A list: lists_[first] to lists_[last - 1].
    struct Range {
        std::uint32_t first, last;
    };
    std::vector<Range> ranges_;             ///< Each cell's list, then the list of all.
    std::vector<std::uint32_t> cellStart_;  ///< Scratch of BuildGrid: where each cell's list starts.
    int cellsX_ = 1, cellsZ_ = 1;           ///< Cells along x and z.
    btScalar gridX_ = 0, gridZ_ = 0;        ///< Low corner of the grid.
    btScalar perCellX_ = 0, perCellZ_ = 0;  ///< Cells per world unit along x and z.
    std::vector<std::uint32_t> fill_;       ///< Scratch of BuildGrid.
    std::vector<Span> spans_;               ///< Scratch of BuildGrid.
    bool gridBuilt_ = false;                ///< Else the grid is one cell, until a ray needs the real one.
    // The candidates by sector round the compound's y axis: each sector lists (nearest first) the
    // hulls whose points' angles reach into it, and the other candidates. A segment along y at a
    // distance from the axis looks at its sector's list only.
    std::vector<std::uint32_t> sectorLists_;
    std::vector<Range> sectorRanges_;         ///< Each sector's list.
    std::vector<std::uint32_t> sectorStart_;  ///< Scratch of BuildSectors.
    /// Sectors first to first + count - 1 (round the turn) that a candidate reaches.
    struct SectorSpan {
        std::uint16_t first, count;
    };
    std::vector<SectorSpan> sectorSpans_;  ///< Scratch of BuildSectors.
    /// The SectorAngles a candidate reaches: from `from` on, `width` further round (past 4 back
    /// at 0); a width of 8 for one answered whatever its angle.
    struct Arc {
        btScalar from, width;
    };
    std::vector<Arc> arcs_;  ///< Of candidates_[i].
    /// HullEnds of the hulls met in this gathering (the pieces of a level share a few shapes).
    std::array<HullEnds, 8> hullEnds_{};
    std::size_t hullEndsCount_ = 0;
    /// Colliders whose pieces left the kept compound since the candidates were last pruned.
    std::vector<const Collider*> removed_;
    std::vector<btVector3> localFrom_, localTo_;
    const btCollisionObject* cached_ = nullptr;  ///< Whose children candidates_ holds, or none.
    int cachedRevision_ = 0;                     ///< Its compound's revision then.
    btDbvtVolume cachedBounds_;                  ///< The bounds they were gathered for.
    btVector3 cachedDirection_{0, -1, 0};        ///< The direction they are ordered along.
    btAlignedObjectArray<const btDbvtNode*> stack_;
};

/// Searches `compound` (the shape of `object`) down its tree for the ray of `search`.
void SearchCompoundTree(RaySearch& search, const btCollisionObject* object, const btCompoundShape* compound,
                        int layerMask, btAlignedObjectArray<const btDbvtNode*>& stack);

/// The collider that child `childIndex` of `object` (or the object itself) belongs to.
Collider* ColliderOfShape(const btCollisionObject* object, int childIndex);

}  // namespace engine::physics_detail
