/*
 * Forwards each static call to the world that CurrentPhysics finds at that moment, so no pointer
 * is kept between calls. With no world a ray hits nothing, gravity reads as the default, and the
 * setters do nothing.
 */
#include "engine/physics/physics.h"

#include <stdexcept>

#include "engine/physics/physics_world.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                           QueryTriggerInteraction triggers) {
    PhysicsWorld* world = CurrentPhysics();
    if (!world) return std::nullopt;
    return world->Raycast(origin, direction, maxDistance, layerMask, triggers);
}

void Physics::RaycastMany(std::span<const Ray> rays, std::span<std::optional<RaycastHit>> hits, int layerMask,
                          QueryTriggerInteraction triggers) {
    if (PhysicsWorld* world = CurrentPhysics()) {
        world->RaycastMany(rays, hits, layerMask, triggers);
        return;
    }
    // The world makes this same check itself, so a size mismatch throws with or without one.
    if (hits.size() != rays.size())
        throw std::invalid_argument("Physics::RaycastMany: one hit slot is needed per ray");
    // Clears hits left in the caller's slots by an earlier query.
    for (auto& hit : hits)
        hit.reset();
}

Vec3 Physics::gravity() {
    const PhysicsWorld* world = CurrentPhysics();
    return world ? world->gravity() : kDefaultGravity;
}

void Physics::SetGravity(Vec3 gravity) {
    // With no world the value is not stored, and gravity() goes on giving the default.
    if (PhysicsWorld* world = CurrentPhysics()) world->SetGravity(gravity);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = CurrentPhysics()) world->SyncTransforms();
}

}  // namespace engine
