#pragma once
// The inside of PhysicsWorld: the Bullet world, the record pools and the lists the sync walks.
// Its parts live in files by concern: body_registry.cpp (bodies and colliders coming and going,
// their filters and mass), transform_sync.cpp (pushing moved transforms to Bullet, writing
// simulated bodies back), physics_world.cpp (the service and its queries).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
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
    std::size_t index = 0;
    Vec3 origin{0.f};
    Vec3 dir{0.f};
    float maxDistance = 0;
    float slack = 0;
    float castLength = 0;
};

/// Keeps pairs of the same body apart on top of the group/mask test.
class PairFilter final : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    using BodyRecord = physics_detail::BodyRecord;
    using ColliderRecord = physics_detail::ColliderRecord;
    using BodyHandle = physics_detail::BodyHandle;
    using ColliderHandle = physics_detail::ColliderHandle;

    Impl();
    ~Impl();

    BodyRecord* Body(BodyHandle h) { return bodyPool.Get(h); }
    ColliderRecord* ColliderOf(ColliderHandle h) { return colliderPool.Get(h); }
    BodyRecord* BodyOf(const Rigidbody& rb);
    ColliderRecord* RecordOf(const Collider& c);

    // --- bodies (body_registry.cpp) ---
    BodyRecord& CreateBody(Rigidbody& rb);
    /// Removes the body; with `requeue` its colliders look for their new owner at the next sync.
    void DestroyBody(BodyRecord& rec, bool requeue);
    void BodyFilter(const BodyRecord& rec, int& group, int& mask) const;
    /// Puts the body's flags, mass and filter in line with its component; re-inserts it into the
    /// Bullet world when something Bullet only reads on insertion changed.
    void ApplyBodySettings(BodyRecord& rec, bool inWorld);
    void UpdateMass(BodyRecord& rec);
    void RefreshBodyFilter(BodyRecord& rec);
    /// Adds the body to Bullet with its group and mask, or keeps it free (see BodyRecord::free).
    void Insert(BodyRecord& rec);
    void Extract(BodyRecord& rec);
    /// Keeps bodyOwners in line with a Rigidbody switched on or off.
    void BodyOwnerEnabled(Rigidbody& rb);
    void BodyOwnerDisabled(Rigidbody& rb);
    void MarkBoundsDirty(BodyRecord& body);

    // --- colliders (body_registry.cpp) ---
    /// The record of the nearest enabled, awake Rigidbody on `c`'s object or above it, created if
    /// need be; nullptr for a static collider.
    BodyRecord* ResolveBody(Collider& c);
    void Register(Collider& c);
    void Unregister(ColliderRecord& rec);
    void Reregister(ColliderRecord& rec);
    void RemoveChild(BodyRecord& body, int index);
    void ObjectFilter(const ColliderRecord& rec, int& group, int& mask) const;
    void RefreshTriggerFilter(ColliderRecord& rec);
    std::uint64_t ChainStampOf(const ColliderRecord& rec);
    /// Highest local stamp on the path from `from` up to (not including) `stop`; `reached` tells
    /// whether `stop` is still an ancestor.
    static std::uint64_t ChainStamp(const Transform& from, const Transform* stop, bool& reached);
    /// Takes a record out of the list it is in (statics, or its body's solids or triggers).
    void RemoveFromList(std::vector<ColliderHandle>& list, std::size_t index);

    // --- sync (transform_sync.cpp) ---
    /// Pushes pending additions and moved transforms to Bullet, when anything changed.
    void Sync();
    void SyncAll();
    /// Re-registers the attached colliders whose placement under the body changed or that left it.
    void CheckAttached(BodyRecord& body);
    void PlaceBody(BodyRecord& rec);
    void PlaceOwnObject(ColliderRecord& rec, const btTransform& base);
    void UpdateAabb(btCollisionObject& object);
    /// Writes simulated bodies back to their transforms after a step.
    void WriteBack();
    /// One step of the free bodies, the way Bullet steps a body without contacts: gravity into
    /// the velocity, then the transform along the new velocities; written back to the transforms.
    void StepFreeBodies(float dt);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    physics_detail::PairFilter filter;
    Vec3 gravity = kDefaultGravity;

    physics_detail::TreeNodeCache treeNodes;  ///< Outlives the compounds, which give it their nodes.
    physics_detail::RecordPool<BodyRecord, physics_detail::BodyTag> bodyPool;
    physics_detail::RecordPool<ColliderRecord, physics_detail::ColliderTag> colliderPool;
    physics_detail::ShapeLibrary shapes;
    std::vector<BodyHandle> bodies;
    std::vector<ColliderHandle> statics;
    std::vector<Ref<Collider>> pendingColliders;
    std::vector<Ref<Rigidbody>> pendingBodies;
    std::vector<BodyHandle> dirtyBounds;
    /// Per object, its first enabled Rigidbody: the walk up from a collider to its body asks this
    /// instead of casting every component of every ancestor.
    std::unordered_map<const GameObject*, Rigidbody*> bodyOwners;
    /// Dynamic bodies Bullet simulates; with none, a step only detects overlaps (for triggers).
    int dynamicBodies = 0;
    std::uint64_t syncedStamp = 0;  ///< Transform::LatestChangeStamp() at the end of the last sync.
    physics_detail::TriggerEvents triggers;
    // Scratch buffers kept to avoid allocations per sync and per query.
    std::vector<Ref<Collider>> pendingCollidersRunning;
    std::vector<Ref<Rigidbody>> pendingBodiesRunning;
    std::vector<ColliderPart> parts;
    std::vector<Collider*> changed;
    std::vector<physics_detail::RaySearch> raySearches;
    std::vector<physics_detail::PreparedRay> preparedRays;
    physics_detail::RayBatch rayBatch;
};

}  // namespace engine
