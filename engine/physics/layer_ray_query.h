#pragma once
// Ray queries with a layer mask: the nearest exact hit on a collider whose object's layer is in
// the mask. The broadphase finds the objects, a compound body's own tree (or the pieces a batch
// gathered from it) finds its children, and the layer of each child is checked before its exact
// test (see exact_ray.h).
#include <btBulletDynamicsCommon.h>

#include <span>
#include <vector>

namespace engine {
class Collider;
}

namespace engine::physics_detail {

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
};

/// Many rays answered together: the objects near any of them are gathered once (one pass over the
/// broadphase and over each compound's tree for the bounds of all the rays), then each ray is
/// tested against the gathered pieces whose bounds its own bounds touch, nearest first along the
/// rays' common direction and no further than its nearest hit so far. The hits are those each
/// ray finds going down the trees on its own.
class RayBatch {
  public:
    /// With `gather` false, a compound whose pieces are not kept from an earlier batch is searched
    /// down its tree for each ray instead (one short ray gains nothing from gathering).
    void Run(btDbvtBroadphase& broadphase, std::span<RaySearch> rays, int layerMask, bool hitTriggers,
             bool gather = true);
    /// Drops the pieces kept from the last batch; the physics world calls it whenever a collider
    /// or body is added or removed. Until then a batch within the bounds gathered last (a second,
    /// closer look; the next look a little further down) reuses them: they are kept in their
    /// compound's own frame, so turning or moving the body leaves them good.
    void Forget();

  private:
    /// A compound's child near the rays.
    struct Candidate {
        const btCollisionShape* shape;
        const btTransform* child;  ///< In the compound's frame.
        btDbvtVolume bounds;       ///< In the compound's frame.
        Collider* owner;
        btScalar nearest;  ///< Least projection of the bounds on the first ray's direction.
    };
    /// The children of `compound` within `bounds`, nearest first along `u`, into candidates_.
    void Gather(const btCollisionObject* object, const btCompoundShape* compound, const btDbvtVolume& bounds,
                const btVector3& u);

    std::vector<const btCollisionObject*> objects_;
    std::vector<Candidate> candidates_;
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
