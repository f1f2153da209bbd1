#pragma once
// The inside of PhysicsWorld: the Bullet world, the record pools and the lists the sync walks.
// Its parts live in files by concern: body_registry.cpp (bodies and colliders coming and going,
// their filters and mass), transform_sync.cpp (pushing moved transforms to Bullet, writing
// simulated bodies back), physics_world.cpp (the service and its queries).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider_part.h"
#include "engine/physics/layer_ray_query.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/record_pool.h"
#include "engine/physics/shape_library.h"
#include "engine/physics/trigger_events.h"

namespace engine {

class GameObject;
class Transform;

namespace physics_detail {

/// A ray ready to cast: its unit direction and a segment a little longer than asked, so that a
/// surface exactly at maxDistance is found (the distance is judged afterwards); `index` is its
/// place in a batch.
struct PreparedRay {
    /// Place in the batch of rays.
    std::size_t index = 0;
    /// Start, world units.
    Vec3 origin{0.f};
    /// Unit direction.
    Vec3 dir{0.f};
    /// Reach asked for, world units.
    float maxDistance = 0;
    /// How far past maxDistance the segment goes, world units.
    float slack = 0;
    /// Length of the cast segment (maxDistance + slack), world units.
    float castLength = 0;
};

/// NormalizeOrZero of hit normals, remembering the last one: the hits of a query are mostly on
/// faces of one direction (the tops of many pieces laid side by side), whose normal comes out the same.
class UnitNormal {
  public:
    /// NormalizeOrZero(n), bit for bit.
    Vec3 Of(const Vec3& n) {
        if (std::memcmp(&n, &last_, sizeof n) != 0) {
            last_ = n;
            unit_ = NormalizeOrZero(n);
        }
        return unit_;
    }

  private:
    Vec3 last_{std::numeric_limits<float>::quiet_NaN()};  ///< Matches no normal (bits of a NaN).
    Vec3 unit_{0.f};
};

/// Keeps pairs of the same body apart on top of the group/mask test.
class PairFilter final : public btOverlapFilterCallback {
  public:
    /// False for two objects of one body, else the group/mask test.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// Bullet's world, leaving the bounds of what the sync places to the sync. Before each step Bullet
/// re-bounds every awake object; a static collider, trigger or kinematic body moves only when the
/// sync places it, which re-bounds it there and then, so only the simulated bodies need it here.
class SyncedWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    /// Re-bounds the awake simulated bodies (all of them when forced to).
    void updateAabbs() override;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    using BodyRecord = physics_detail::BodyRecord;
    using ColliderRecord = physics_detail::ColliderRecord;
    using BodyHandle = physics_detail::BodyHandle;
    using ColliderHandle = physics_detail::ColliderHandle;

    /// An empty Bullet world with the pair filter and the default gravity.
    Impl();
    ~Impl();

    /// The body record of `h`, or nullptr when it is stale.
    BodyRecord* Body(BodyHandle h) { return bodyPool.Get(h); }
    /// The collider record of `h`, or nullptr when it is stale.
    ColliderRecord* ColliderOf(ColliderHandle h) { return colliderPool.Get(h); }
    /// The body record of `h`, which is live (held in `bodies`).
    BodyRecord& LiveBody(BodyHandle h) { return bodyPool.At(h); }
    /// The collider record of `h`, which is live (held in `statics` or a body's lists).
    ColliderRecord& LiveCollider(ColliderHandle h) { return colliderPool.At(h); }
    /// The record of `rb`'s body, or nullptr when it has none.
    BodyRecord* BodyOf(const Rigidbody& rb);
    /// The record of `c`, or nullptr when it is not registered.
    ColliderRecord* RecordOf(const Collider& c);

    // --- bodies (body_registry.cpp) ---
    /// Makes the record and the Bullet body of `rb` (not yet in Bullet's world).
    BodyRecord& CreateBody(Rigidbody& rb);
    /// Removes the body; with `requeue` its colliders look for their new owner at the next sync.
    void DestroyBody(BodyRecord& rec, bool requeue);
    /// The broadphase group and mask the body should have now.
    void BodyFilter(const BodyRecord& rec, int& group, int& mask) const;
    /// Puts the body's flags, mass and filter in line with its component; re-inserts it into the
    /// Bullet world when something Bullet only reads on insertion changed.
    void ApplyBodySettings(BodyRecord& rec, bool inWorld);
    /// Recomputes the body's mass and inertia from its component and its shapes.
    void UpdateMass(BodyRecord& rec);
    /// Re-inserts the body when its group or mask should change (velocities kept).
    void RefreshBodyFilter(BodyRecord& rec);
    /// Adds the body to Bullet with its group and mask, or keeps it free (see BodyRecord::free).
    void Insert(BodyRecord& rec);
    /// Takes the body out of Bullet's world (or out of the free ones).
    void Extract(BodyRecord& rec);
    /// Keeps bodyOwners in line with a Rigidbody switched on or off.
    void BodyOwnerEnabled(Rigidbody& rb);
    /// The next enabled Rigidbody of the object becomes its owner, if any.
    void BodyOwnerDisabled(Rigidbody& rb);
    /// Lists the body for a bounds refresh at the next sync (once).
    void MarkBoundsDirty(BodyRecord& body);

    // --- colliders (body_registry.cpp) ---
    /// The record of the nearest enabled, awake Rigidbody on `c`'s object or above it, created if
    /// need be; nullptr for a static collider.
    BodyRecord* ResolveBody(Collider& c);
    /// Makes `c`'s record and shapes and attaches them to its body, or makes its own object.
    void Register(Collider& c);
    /// Appends the shapes of `c`'s parts at `scale` to `out`, each acquired once more (see
    /// sharedShapes).
    void AcquireShapes(const Collider& c, const Vec3& scale, std::vector<physics_detail::PlacedShape>& out);
    /// Takes the collider out of Bullet and releases its record.
    void Unregister(ColliderRecord& rec);
    /// Unregister, then Register: the collider is rebuilt from its current state.
    void Reregister(ColliderRecord& rec);
    /// Removes compound child `index` of `body`, keeping the records of the child moved into its place.
    void RemoveChild(BodyRecord& body, int index);
    /// The broadphase group and mask the collider's own object should have now.
    void ObjectFilter(const ColliderRecord& rec, int& group, int& mask) const;
    /// Re-inserts a trigger's or static collider's object when its group or mask should change.
    void RefreshTriggerFilter(ColliderRecord& rec);
    /// ChainStamp from the collider up to its body (or to the root).
    std::uint64_t ChainStampOf(const ColliderRecord& rec);
    /// Highest local stamp on the path from `from` up to (not including) `stop`; `reached` tells
    /// whether `stop` is still an ancestor.
    static std::uint64_t ChainStamp(const Transform& from, const Transform* stop, bool& reached);
    /// Takes a record out of the list it is in (statics, or its body's solids or triggers).
    void RemoveFromList(std::vector<ColliderHandle>& list, std::size_t index);
    /// Puts an attached collider's record in its body's group of its transform's parent.
    void JoinGroup(BodyRecord& body, ColliderRecord& rec, ColliderHandle handle);
    /// Takes an attached collider's record out of its group (a group left empty goes).
    void LeaveGroup(BodyRecord& body, ColliderRecord& rec);

    // --- sync (transform_sync.cpp) ---
    /// Pushes pending additions and moved transforms to Bullet, when anything changed.
    void Sync();
    /// Sync without the early-out: additions, bodies, statics, bounds.
    void SyncAll();
    /// Re-registers the attached colliders whose placement under the body changed or that left it;
    /// `before` is the body's descendant stamp when they were last looked at.
    void CheckAttached(BodyRecord& body, std::uint64_t before);
    /// Puts the Bullet body at its transform's world placement (a teleport for dynamic bodies).
    void PlaceBody(BodyRecord& rec);
    /// Puts a collider's own object at `base` times its frame (and its single shape's offset);
    /// `turningAbout`: the origin of a kinematic body turned about y only that `base` places.
    void PlaceOwnObject(ColliderRecord& rec, const btTransform& base,
                        const btVector3* turningAbout = nullptr);
    /// Puts a static collider's own object at its frame, a world placement (times its single
    /// shape's offset).
    void PlaceOwnObject(ColliderRecord& rec);
    /// Puts a collider's own object at `t` times its single shape's offset; `plain`: t is known
    /// to be plain (IsPlain); `turningAbout`: as for PlaceOwnObject.
    void SetOwnPlacement(ColliderRecord& rec, btTransform t, bool plain = false,
                         const btVector3* turningAbout = nullptr);
    /// Refreshes the object's broadphase bounds, when it is in the broadphase.
    void UpdateAabb(btCollisionObject& object);
    /// Refreshes a body's broadphase bounds: those of a kinematic body turned about its vertical
    /// axis only hold every turn of it, so that turning alone leaves the broadphase untouched.
    void UpdateBodyAabb(BodyRecord& rec);
    /// Gives a proxy bounds that hold a turning object (see UpdateBodyAabb), pairs and all.
    void SetTurningBounds(btBroadphaseProxy& proxy, const btVector3& lo, const btVector3& hi);
    /// Writes simulated bodies back to their transforms after a step.
    void WriteBack();
    /// One step of the free bodies, the way Bullet steps a body without contacts: gravity into
    /// the velocity, then the transform along the new velocities; written back to the transforms.
    void StepFreeBodies(float dt);

    /// Bullet's pools of contact manifolds and pair algorithms, 16 each instead of 4,096: a world
    /// of a handful of moving bodies and triggers (a whole run holds a few pairs at a time), and
    /// the pools' pages are all touched when they are made, some 60 of them at 256 each, which
    /// cost more than the rest of the world's start (a full pool falls back to the heap, nothing
    /// else changes).
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 16;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 16;
        return info;
    }
    /// Bullet's world and its parts, in the order they must be made.
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::SyncedWorld world;
    /// Keeps a body's own pieces from pairing with each other.
    physics_detail::PairFilter filter;
    /// Gravity of the current scene, world units per second squared.
    Vec3 gravity = kDefaultGravity;

    physics_detail::CompoundCache compoundCache;  ///< Outlives the compounds, which give it their nodes.
    /// Records of the bodies.
    physics_detail::RecordPool<BodyRecord, physics_detail::BodyTag> bodyPool;
    /// Records of the colliders.
    physics_detail::RecordPool<ColliderRecord, physics_detail::ColliderTag> colliderPool;
    /// The shared Bullet shapes.
    physics_detail::ShapeLibrary shapes;
    /// Every body.
    std::vector<BodyHandle> bodies;
    /// Every static collider (no body above it).
    std::vector<ColliderHandle> statics;
    /// Colliders switched on since the last sync.
    std::vector<Ref<Collider>> pendingColliders;
    /// Rigidbodies switched on since the last sync.
    std::vector<Ref<Rigidbody>> pendingBodies;
    /// Bodies whose compound bounds need a refresh.
    std::vector<BodyHandle> dirtyBounds;
    /// Per object, its first enabled Rigidbody: the walk up from a collider to its body asks this
    /// instead of casting every component of every ancestor.
    std::unordered_map<const GameObject*, Rigidbody*> bodyOwners;
    /// Dynamic bodies Bullet simulates; with none, a step only detects overlaps (for triggers).
    int dynamicBodies = 0;
    std::uint64_t syncedStamp = 0;  ///< Transform::LatestChangeStamp() at the end of the last sync.
    /// Overlaps of the last step, for trigger enters.
    physics_detail::TriggerEvents triggers;
    // Scratch buffers kept to avoid allocations per sync and per query:
    /// The pending colliders being worked through (pending ones added meanwhile wait).
    std::vector<Ref<Collider>> pendingCollidersRunning;
    /// The pending bodies being worked through.
    std::vector<Ref<Rigidbody>> pendingBodiesRunning;
    /// Parts of one collider, gathered for registration.
    std::vector<ColliderPart> parts;
    /// The shapes the last collider of shared parts registered with (a level's tiles are copies of
    /// one collider): the next one of the same parts and scale takes them while the shape library
    /// vouches that its own search would give them again.
    struct SharedShapes {
        std::shared_ptr<const void> parts;  ///< Held, so that its address stays that of these parts.
        Vec3 scale{1.f};
        std::uint64_t stamp = 0;  ///< ShapeLibrary::recentStamp() when they were found.
        std::vector<physics_detail::PlacedShape> shapes;
        bool valid = false;
    } sharedShapes;
    /// Colliders found moved under their body in one sync.
    std::vector<Collider*> changed;
    /// One search per ray of a query.
    std::vector<physics_detail::RaySearch> raySearches;
    /// The rays of a query, prepared.
    std::vector<physics_detail::PreparedRay> preparedRays;
    /// The unit form of the last hit normal.
    physics_detail::UnitNormal unitNormal;
    /// Pieces gathered for a batch of rays, kept while nothing changes.
    physics_detail::RayBatch rayBatch;
};

}  // namespace engine
