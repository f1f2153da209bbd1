/*
 * Ties the engine's rigid bodies, colliders and ray queries to a Bullet world held in one Impl.
 * Component notifications queue additions and carry out removals at once; Sync then brings Bullet
 * up to date before a step or a cast. A step runs in a fixed order: sync, simulate, write poses
 * back, raise triggers. Ray casts are checked and normalised first, run through the shared ray
 * batch, then turned into world-space hits.
 */
#include "engine/physics/physics_world.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Far enough for any scene, near enough for single-precision fractions to stay meaningful.
constexpr float kLongestRay = 1e5f;

// Returns false, leaving `out` untouched, for a ray that cannot be cast: near-zero or non-finite
// direction, zero, negative or NaN distance, non-finite origin. An infinite maxDistance is
// accepted and capped at kLongestRay.
inline bool Prepare(const Vec3& origin, const Vec3& direction, float maxDistance, PreparedRay& out) {
    const float length = glm::length(direction);
    // The negated comparisons are deliberate: NaN fails every comparison, so it is rejected here
    // too.
    if (!(length > 1e-12f) || !(maxDistance > 0.f) || !std::isfinite(length) || std::isnan(maxDistance) ||
        !std::isfinite(origin.x + origin.y + origin.z)) {
        return false;
    }
    out.origin = origin;
    out.maxDistance = std::min(maxDistance, kLongestRay);
    out.dir = direction / length;
    // The cast runs slightly past the limit so that rounding cannot lose a surface lying exactly
    // at maxDistance. For maxDistance 10 the slack is 0.0001 and the cast is 10.0001 long; below 1
    // unit the slack stays at 0.00001.
    out.slack = 1e-5f * std::max(1.f, out.maxDistance);
    out.castLength = out.maxDistance + out.slack;
    return true;
}

inline std::optional<RaycastHit> HitOf(const PreparedRay& ray, const RaySearch& search, UnitNormal& unit) {
    if (!search.collider) return std::nullopt;
    // The search ran from the origin to castLength, not maxDistance, so the fraction must be
    // scaled by castLength to give world units.
    const float distance = search.fraction * ray.castLength;
    // Half the slack is tolerated as rounding. With maxDistance 10, a hit at 10.00004 is kept and
    // reported as 10, while one at 10.00008 counts as a miss.
    if (distance > ray.maxDistance + ray.slack * 0.5f) return std::nullopt;
    RaycastHit hit;
    hit.distance = std::min(distance, ray.maxDistance);
    hit.point = ray.origin + ray.dir * distance;
    hit.normal = unit.Of(FromBt(search.normal));
    hit.collider = search.collider;
    hit.transform = &search.collider->transform();
    return hit;
}

}  // namespace

PhysicsWorld::Impl::Impl() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects are re-bounded by the sync when they move, not by Bullet every step.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(ToBt(kDefaultGravity));
}

// Each loop ends only because the call takes its entry out of the list it is reading from the
// back.
PhysicsWorld::Impl::~Impl() {
    // Normally empty by now: the world's objects are destroyed before the services.
    while (!statics.empty())
        Unregister(*ColliderOf(statics.back()));
    while (!bodies.empty())
        DestroyBody(*Body(bodies.back()), false);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// A zero or negative step simulates nothing, yet still syncs, writes back and raises triggers.
// Poses are written back before Raise, so trigger handlers see transforms from after the step.
void PhysicsWorld::FixedStep(float fixedDeltaTime) {
    impl_->Sync();
    if (fixedDeltaTime > 0.f) {
        // With no dynamic body in Bullet there is nothing to integrate or solve: only the overlaps
        // (which the triggers read) are brought up to date.
        if (impl_->dynamicBodies > 0)
            impl_->world.stepSimulation(fixedDeltaTime, 0);
        else
            impl_->world.performDiscreteCollisionDetection();
        // Free bodies are not in Bullet's world, so neither branch above moves them.
        impl_->StepFreeBodies(fixedDeltaTime);
    }
    impl_->WriteBack();
    impl_->triggers.Raise(impl_->dispatcher, Engine::Get().world());
}

void PhysicsWorld::SceneUnloading() {
    SetGravity(kDefaultGravity);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                QueryTriggerInteraction triggers) {
    PreparedRay ray;
    // An invalid ray returns before the sync, so pending changes stay queued.
    if (!Prepare(origin, direction, maxDistance, ray)) return std::nullopt;
    impl_->Sync();
    // As a batch of one: where a batch has just gathered the pieces around it, a short ray looks
    // at a few of those; elsewhere it goes down the tree.
    RaySearch search;
    search.from = ToBt(ray.origin);
    search.to = ToBt(ray.origin + ray.dir * ray.castLength);
    impl_->rayBatch.Run(impl_->broadphase, std::span(&search, 1), layerMask,
                        triggers == QueryTriggerInteraction::Collide, false);
    return HitOf(ray, search, impl_->unitNormal);
}

void PhysicsWorld::RaycastMany(std::span<const Ray> rays, std::span<std::optional<RaycastHit>> hits,
                               int layerMask, QueryTriggerInteraction triggers) {
    if (hits.size() != rays.size())
        throw std::invalid_argument("Physics::RaycastMany: one hit slot is needed per ray");
    impl_->Sync();
    // These buffers belong to the world and are reused by each call, so a second RaycastMany must
    // not start while one is using them.
    std::vector<RaySearch>& searches = impl_->raySearches;
    std::vector<PreparedRay>& prepared = impl_->preparedRays;
    // Grown, never shrunk: the first `count` slots hold this query's rays that can be cast.
    if (searches.size() < rays.size()) {
        searches.resize(rays.size());
        prepared.resize(rays.size());
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        hits[i].reset();
        // The slot is claimed only once Prepare succeeds, so castable rays stay packed at the
        // front. If ray 1 of rays 0, 1 and 2 is rejected, slots 0 and 1 hold rays 0 and 2, and
        // `index` leads each result back to its own hit slot.
        PreparedRay& ray = prepared[count];
        if (!Prepare(rays[i].origin, rays[i].direction, rays[i].maxDistance, ray)) continue;
        ray.index = i;
        RaySearch& search = searches[count++];
        // Clears what an earlier query left in the slot; a stale collider would be reported as a
        // hit.
        search = RaySearch{};
        search.from = ToBt(ray.origin);
        search.to = ToBt(ray.origin + ray.dir * ray.castLength);
    }
    impl_->rayBatch.Run(impl_->broadphase, std::span(searches.data(), count), layerMask,
                        triggers == QueryTriggerInteraction::Collide);
    for (std::size_t k = 0; k < count; ++k)
        hits[prepared[k].index] = HitOf(prepared[k], searches[k], impl_->unitNormal);
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    for (BodyHandle handle : impl_->bodies) {
        BodyRecord& rec = *impl_->Body(handle);
        if (rec.free) rec.body->setGravity(ToBt(gravity));  // Bullet sets only the bodies it holds
        // Must follow both gravity assignments above, since either can give this body the scene's
        // gravity.
        if (!rec.rb->useGravity()) rec.body->setGravity(btVector3(0, 0, 0));
        rec.body->activate(true);
    }
}

void PhysicsWorld::SyncTransforms() {
    impl_->Sync();
}

std::size_t PhysicsWorld::bulletObjectCount() const {
    return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

std::size_t PhysicsWorld::sharedShapeCount() const {
    return impl_->shapes.size();
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return impl_->world;
}

void PhysicsWorld::ColliderEnabled(Collider& collider) {
    impl_->pendingColliders.emplace_back(&collider);
}

void PhysicsWorld::ColliderDisabled(Collider& collider) {
    if (ColliderRecord* rec = impl_->RecordOf(collider)) impl_->Unregister(*rec);
}

// The collider is out of the world from here until the next sync registers it again; steps and
// valid ray casts sync first.
void PhysicsWorld::ColliderChanged(Collider& collider) {
    ColliderRecord* rec = impl_->RecordOf(collider);
    if (!rec) return;  // not simulated (or already queued): picked up when registered
    impl_->Unregister(*rec);
    impl_->pendingColliders.emplace_back(&collider);
}

void PhysicsWorld::RigidbodyEnabled(Rigidbody& body) {
    impl_->BodyOwnerEnabled(body);
    impl_->pendingBodies.emplace_back(&body);
}

void PhysicsWorld::RigidbodyDisabled(Rigidbody& body) {
    impl_->BodyOwnerDisabled(body);
    if (BodyRecord* rec = impl_->BodyOf(body)) impl_->DestroyBody(*rec, true);
}

// Velocities are read before the settings are applied and put back afterwards, so a change of
// mass, say, does not stop a moving body. A body that is now kinematic gets zero instead.
void PhysicsWorld::RigidbodyChanged(Rigidbody& body) {
    BodyRecord* rec = impl_->BodyOf(body);
    if (!rec) return;
    const btVector3 v = rec->body->getLinearVelocity();
    const btVector3 w = rec->body->getAngularVelocity();
    impl_->ApplyBodySettings(*rec, true);
    rec->body->setLinearVelocity(body.isKinematic() ? btVector3(0, 0, 0) : v);
    rec->body->setAngularVelocity(body.isKinematic() ? btVector3(0, 0, 0) : w);
}

// Without a simulated body, the answer is the velocity stored in the component itself.
Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& body) const {
    const BodyRecord* rec = impl_->BodyOf(body);
    return rec ? FromBt(rec->body->getLinearVelocity()) : body.velocity_;
}

Vec3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& body) const {
    const BodyRecord* rec = impl_->BodyOf(body);
    return rec ? FromBt(rec->body->getAngularVelocity()) : body.angularVelocity_;
}

// Does nothing when no body exists yet; the value is not stored here.
void PhysicsWorld::SetBodyVelocity(Rigidbody& body, Vec3 velocity) {
    BodyRecord* rec = impl_->BodyOf(body);
    if (!rec) return;
    rec->body->setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, so it is woken for the new velocity to take effect.
    rec->body->activate(true);
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& body, Vec3 angularVelocity) {
    BodyRecord* rec = impl_->BodyOf(body);
    if (!rec) return;
    rec->body->setAngularVelocity(ToBt(angularVelocity));
    rec->body->activate(true);
}

// A repeated call keeps the existing world and everything in it.
void InstallPhysics(Engine& engine) {
    if (engine.TryService<PhysicsWorld>()) return;
    engine.AddService<PhysicsWorld>();
}

// Null both when no engine is current and when the current one has no physics service.
PhysicsWorld* CurrentPhysics() {
    Engine* e = Engine::Current();
    return e ? e->TryService<PhysicsWorld>() : nullptr;
}

}  // namespace engine
