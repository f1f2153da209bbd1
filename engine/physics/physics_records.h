#pragma once
// What the physics world keeps per rigid body and per collider, held in record pools (see
// record_pool.h). A Bullet object's user pointer points at its record (records never move) and
// its user index says which kind of record that is.
#include <btBulletDynamicsCommon.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/batched_compound.h"
#include "engine/physics/record_handle.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

// Broadphase groups: which kinds of objects test against each other (see physics_world.h).
/// Simulated bodies.
constexpr int kGroupDynamic = 1 << 0;
/// Static colliders and kinematic bodies.
constexpr int kGroupSolid = 1 << 1;
/// Trigger volumes.
constexpr int kGroupTrigger = 1 << 2;
/// What a dynamic body meets: everything.
constexpr int kMaskDynamic = kGroupDynamic | kGroupSolid | kGroupTrigger;
/// What a solid meets: dynamic bodies and triggers, never another solid.
constexpr int kMaskSolid = kGroupDynamic | kGroupTrigger;
/// What a trigger meets: everything (its own body is kept out by the pair filter).
constexpr int kMaskTrigger = kGroupDynamic | kGroupSolid | kGroupTrigger;

/// User index of a Bullet object: the kind of record its user pointer points at. Its second user
/// index is the number of the body it belongs to (0: none), so that the pair filter can keep a
/// body's own pieces apart.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

/// Whether `t` is the identity bit for bit (no negative zeros).
inline bool IsExactIdentity(const btTransform& t) {
    const btTransform& one = btTransform::getIdentity();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (std::memcmp(&t.getBasis()[r][c], &one.getBasis()[r][c], sizeof(btScalar)) != 0) return false;
        }
        if (std::memcmp(&t.getOrigin()[r], &one.getOrigin()[r], sizeof(btScalar)) != 0) return false;
    }
    return true;
}

/// Whether a product with an exact identity (on either side) gives `t` back bit for bit: every
/// entry finite and none a negative zero (the product's sums add zeros, which turn -0 into +0; 0 * inf is
/// NaN).
inline bool IsPlain(const btTransform& t) {
    // The basis rows and the origin, four floats each with the fourth unused.
    static_assert(sizeof(btTransform) == 16 * sizeof(std::uint32_t));
    std::uint32_t w[16];
    // NOLINTNEXTLINE(bugprone-undefined-memory-manipulation): 16 floats, whose copy is member-wise
    std::memcpy(w, &t, sizeof w);
#if defined(__SSE2__)
    const __m128i negativeZero = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i exponent = _mm_set1_epi32(0x7f800000);
    __m128i bad = _mm_setzero_si128();
    for (int row = 0; row < 4; ++row) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 4 * row));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi32(v, negativeZero));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi32(_mm_and_si128(v, exponent), exponent));
    }
    return (_mm_movemask_ps(_mm_castsi128_ps(bad)) & 7) == 0;
#else
    for (int i = 0; i < 16; ++i) {
        if ((i & 3) != 3 && (w[i] == 0x80000000u || (w[i] & 0x7f800000u) == 0x7f800000u)) return false;
    }
    return true;
#endif
}

/// Broadphase bounds about a vertical axis that hold a box turned to any angle about that axis,
/// kept with what they were worked out from (see PhysicsWorld::Impl::UpdateBodyAabb): a turn
/// alone changes none of it, and finds them ready.
class AxisBounds {
  public:
    /// The bounds for a box of centre `centre` and half extent `half` (in the turning frame)
    /// turning about the vertical axis through `origin`; worked out again only when one of them
    /// differs in its bits from the last call's.
    void Update(const btVector3& origin, const btVector3& centre, const btVector3& half) {
        if (valid_ && Same(origin, origin_) && Same(centre, centre_) && Same(half, half_)) return;
        origin_ = origin;
        centre_ = centre;
        half_ = half;
        valid_ = true;
        // Turned about y, the box's centre stays within |c| of the axis in x and z and its half
        // extent within |h|: a box of |c| + |h| about the axis, at the box's own heights, holds
        // it at every angle; widened by Bullet's contact threshold and room for rounding.
        const btScalar reach = std::sqrt(centre.x() * centre.x() + centre.z() * centre.z()) +
                               std::sqrt(half.x() * half.x() + half.z() * half.z());
        const btScalar slack = gContactBreakingThreshold + btScalar(1e-4) * (reach + std::abs(centre.y()) +
                                                                             half.y() + origin.length() + 1);
        const btVector3 extent(reach + slack, half.y() + slack, reach + slack);
        const btVector3 middle(origin.x(), origin.y() + centre.y(), origin.z());
        lo_ = middle - extent;
        hi_ = middle + extent;
    }
    /// Forgets the last bounds.
    void Clear() { valid_ = false; }
    /// Lower corner of the bounds, world units.
    const btVector3& lo() const { return lo_; }
    /// Upper corner of the bounds, world units.
    const btVector3& hi() const { return hi_; }
    /// Whether `proxy` holds these bounds already, to the bit.
    bool HeldBy(const btBroadphaseProxy& proxy) const {
        return Same(lo_, proxy.m_aabbMin) && Same(hi_, proxy.m_aabbMax);
    }
    /// x, y and z the same to the bit (the fourth float is no part of a vector).
    static bool Same(const btVector3& a, const btVector3& b) {
        return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
    }

  private:
    btVector3 origin_{0, 0, 0}, centre_{0, 0, 0}, half_{0, 0, 0};
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
    bool valid_ = false;
};

/// One Bullet shape of a collider, placed in the collider's frame.
struct PlacedShape {
    btCollisionShape* shape = nullptr;  ///< Shared, from the shape library.
    /// Placement of the shape in the collider's frame (the part's centre).
    btTransform offset = btTransform::getIdentity();
    /// `offset` is exactly the identity (a hull's always is).
    bool identity = true;
};

/// The physics world's record of one registered collider.
struct ColliderRecord {
    Collider* collider = nullptr;          ///< The registered collider; its handle leads back here.
    const Transform* transform = nullptr;  ///< The collider's transform.
    BodyHandle body;                       ///< The body it is attached to, or none (a static collider).
    /// Whether the collider was a trigger when registered (a change re-registers it).
    bool trigger = false;
    /// Its parts' Bullet shapes.
    std::vector<PlacedShape> shapes;
    std::vector<int> children;  ///< Attached solids: index in the body's compound of each shape.
    btTransform frame = btTransform::getIdentity();  ///< Collider frame in body space (attached) or world.
    // Own Bullet object: static colliders and triggers.
    /// Bullet object of a static collider or a trigger; none for a solid attached to a body.
    std::unique_ptr<btCollisionObject> object;
    /// Compound of a static collider or trigger with several shapes.
    std::unique_ptr<btCompoundShape> ownCompound;
    /// Its single shape's offset is exactly the identity (a product with it can be left out).
    bool identityOffset = false;
    Vec3 bakedScale{1.f};           ///< Scale the shapes were taken with.
    std::uint64_t placedStamp = 0;  ///< Transform stamp the Bullet placement was taken from.
    std::size_t listIndex = 0;      ///< Index in the statics, or in its body's solids or triggers.
    /// Attached: index of its group in its body's groups, kNoGroup when its transform is the
    /// body's own.
    std::size_t group = kNoGroup;
    std::size_t groupSlot = 0;                                             ///< Index in its group's members.
    static constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);  ///< In no group.
    /// Broadphase bounds of a sphere on a body turned about y only.
    AxisBounds turnBounds;

    /// Buffers keep their capacity for the next collider in the slot, up to this many pieces: a
    /// rare collider of many pieces would otherwise leave a large buffer in every slot it ever
    /// took, more of them the longer the world lives.
    static constexpr std::size_t kKeptPieces = 16;

    /// Back to the state of a fresh record (buffers keep their capacity, up to kKeptPieces).
    void Reset() {
        collider = nullptr;
        transform = nullptr;
        body = {};
        trigger = false;
        if (shapes.capacity() > kKeptPieces) {
            std::vector<PlacedShape>().swap(shapes);
            std::vector<int>().swap(children);
        }
        shapes.clear();
        children.clear();
        frame = btTransform::getIdentity();
        object.reset();
        ownCompound.reset();
        identityOffset = false;
        bakedScale = Vec3(1.f);
        placedStamp = 0;
        listIndex = 0;
        group = kNoGroup;
        groupSlot = 0;
        turnBounds.Clear();
    }
};

/// Which collider, and which of its record's shapes, a compound child is.
struct ChildOwner {
    /// The collider's record.
    ColliderHandle record;
    Collider* collider = nullptr;  ///< The record's collider, for the queries.
    /// Which of the record's shapes.
    int shape = 0;
};

/// The colliders attached to a body whose transforms share one parent (a stage's tiles), as the
/// attached-collider check looks at them: while nothing below the parent changed and the chain
/// above it is as it was, none of them moved, and they are passed over together.
struct ColliderGroup {
    const Transform* key = nullptr;  ///< The shared parent as the group is found by.
    Ref<Transform> parent;           ///< The shared parent; empty once it is destroyed.
    /// ChainStamp from the parent up to the body when the members' placements were last known to
    /// agree with it.
    std::uint64_t chainStamp = 0;
    std::vector<ColliderHandle> members;  ///< Records of the colliders, in no particular order.
};

/// The physics world's record of one enabled Rigidbody: its compound and Bullet body.
struct BodyRecord {
    Rigidbody* rb = nullptr;  ///< The simulated rigid body; its handle leads back here.
    /// This record's own handle.
    BodyHandle self;
    /// The compound of the attached solid colliders' shapes.
    std::unique_ptr<BatchedCompound> compound;
    /// The Bullet body (in Bullet's world unless `free`).
    std::unique_ptr<btRigidBody> body;
    std::vector<ChildOwner> children;  ///< Per compound child, in the compound's order.
    /// Attached solid colliders.
    std::vector<ColliderHandle> solids;
    /// Attached trigger colliders (separate Bullet objects placed with the body).
    std::vector<ColliderHandle> triggers;
    /// The attached colliders (solids and triggers) by their transforms' parent, the first
    /// `groupCount` of them in use (the others keep their buffers for the next ones); those on
    /// the body's own transform are in none.
    std::vector<ColliderGroup> groups;
    std::size_t groupCount = 0;  ///< Groups in use.
    std::size_t lastGroup = 0;   ///< The group last joined, looked at first (a stage's come together).
    /// Transform stamp the Bullet placement was taken from.
    std::uint64_t placedStamp = 0;
    /// Descendant stamp of the body's transform when its colliders were last looked at.
    std::uint64_t descendantSeen = 0;
    /// The inverse of the body's world placement (scale left out), for its colliders' frames;
    /// good while the transform's world stamp is still inverseStamp.
    Mat4 inversePlacement{1.f};
    std::uint64_t inverseStamp = 0;
    bool hasInverse = false;
    /// Broadphase group in use (a kGroup value, 0: touches nothing).
    int group = 0;
    /// Broadphase mask in use (kMask value).
    int mask = 0;
    /// Mass and inertia to recompute at the next sync (colliders came or went).
    bool massDirty = true;
    /// A dynamic body with no solid collider, kept out of Bullet and integrated by us: it touches
    /// nothing, so Bullet would only spend broadphase updates and solver work on it.
    bool free = false;
    bool simulated = false;    ///< In Bullet as a dynamic body (counted in dynamicBodies).
    bool boundsDirty = false;  ///< Listed in the world's dirty bounds.
    /// Index in the world's list of bodies.
    std::size_t listIndex = 0;
    /// Broadphase bounds of a kinematic body turned about y only.
    AxisBounds turnBounds;

    /// Back to the state of a fresh record (buffers keep their capacity).
    void Reset() {
        rb = nullptr;
        self = {};
        body.reset();
        compound.reset();
        children.clear();
        solids.clear();
        triggers.clear();
        for (std::size_t i = 0; i < groupCount; ++i) {
            groups[i].members.clear();
            groups[i].parent = {};
            groups[i].key = nullptr;
        }
        groupCount = 0;
        lastGroup = 0;
        placedStamp = descendantSeen = 0;
        inversePlacement = Mat4(1.f);
        inverseStamp = 0;
        hasInverse = false;
        group = mask = 0;
        massDirty = true;
        free = false;
        simulated = false;
        boundsDirty = false;
        listIndex = 0;
        turnBounds.Clear();
    }
};

}  // namespace engine::physics_detail
