#pragma once
// What the physics world keeps per rigid body and per collider, held in record pools (see
// record_pool.h). A Bullet object's user pointer points at its record (records never move) and
// its user index says which kind of record that is.
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/batched_compound.h"
#include "engine/physics/record_handle.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::physics_detail {

// Broadphase groups: which kinds of objects test against each other (see physics_world.h).
constexpr int kGroupDynamic = 1 << 0;
constexpr int kGroupSolid = 1 << 1;  // static colliders and kinematic bodies
constexpr int kGroupTrigger = 1 << 2;
constexpr int kMaskDynamic = kGroupDynamic | kGroupSolid | kGroupTrigger;
constexpr int kMaskSolid = kGroupDynamic | kGroupTrigger;
constexpr int kMaskTrigger = kGroupDynamic | kGroupSolid | kGroupTrigger;

/// User index of a Bullet object: the kind of record its user pointer points at. Its second user
/// index is the number of the body it belongs to (0: none), so that the pair filter can keep a
/// body's own pieces apart.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

/// One Bullet shape of a collider, placed in the collider's frame.
struct PlacedShape {
    btCollisionShape* shape = nullptr;  ///< Shared, from the shape library.
    btTransform offset = btTransform::getIdentity();
};

struct ColliderRecord {
    Collider* collider = nullptr;  ///< The registered collider; its handle leads back here.
    BodyHandle body;               ///< The body it is attached to, or none (a static collider).
    bool trigger = false;
    std::vector<PlacedShape> shapes;
    std::vector<int> children;  ///< Attached solids: index in the body's compound of each shape.
    btTransform frame = btTransform::getIdentity();  ///< Collider frame in body space (attached) or world.
    // Own Bullet object: static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCompoundShape> ownCompound;
    Vec3 bakedScale{1.f};           ///< Scale the shapes were taken with.
    std::uint64_t placedStamp = 0;  ///< Transform stamp the Bullet placement was taken from.
    std::size_t listIndex = 0;      ///< Index in the statics, or in its body's solids or triggers.

    void Reset() {
        collider = nullptr;
        body = {};
        trigger = false;
        shapes.clear();
        children.clear();
        frame = btTransform::getIdentity();
        object.reset();
        ownCompound.reset();
        bakedScale = Vec3(1.f);
        placedStamp = 0;
        listIndex = 0;
    }
};

/// Which collider, and which of its record's shapes, a compound child is.
struct ChildOwner {
    ColliderHandle record;
    Collider* collider = nullptr;  ///< The record's collider, for the queries.
    int shape = 0;
};

struct BodyRecord {
    Rigidbody* rb = nullptr;  ///< The simulated rigid body; its handle leads back here.
    BodyHandle self;
    std::unique_ptr<BatchedCompound> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ChildOwner> children;  ///< Per compound child, in the compound's order.
    std::vector<ColliderHandle> solids;
    std::vector<ColliderHandle> triggers;
    std::uint64_t placedStamp = 0;
    std::uint64_t descendantSeen = 0;
    int group = 0;
    int mask = 0;
    bool massDirty = true;
    /// A dynamic body with no solid collider, kept out of Bullet and integrated by us: it touches
    /// nothing, so Bullet would only spend broadphase updates and solver work on it.
    bool free = false;
    bool simulated = false;    ///< In Bullet as a dynamic body (counted in dynamicBodies).
    bool boundsDirty = false;  ///< Listed in the world's dirty bounds.
    std::size_t listIndex = 0;

    void Reset() {
        rb = nullptr;
        self = {};
        body.reset();
        compound.reset();
        children.clear();
        solids.clear();
        triggers.clear();
        placedStamp = descendantSeen = 0;
        group = mask = 0;
        massDirty = true;
        free = false;
        simulated = false;
        boundsDirty = false;
        listIndex = 0;
    }
};

}  // namespace engine::physics_detail
