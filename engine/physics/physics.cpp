#include "engine/physics/physics.h"

#include "engine/physics/physics_world.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                           QueryTriggerInteraction triggers) {
    PhysicsWorld* world = CurrentPhysics();
    if (!world) return std::nullopt;
    return world->Raycast(origin, direction, maxDistance, layerMask, triggers);
}

Vec3 Physics::gravity() {
    const PhysicsWorld* world = CurrentPhysics();
    return world ? world->gravity() : kDefaultGravity;
}

void Physics::SetGravity(Vec3 gravity) {
    if (PhysicsWorld* world = CurrentPhysics()) world->SetGravity(gravity);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = CurrentPhysics()) world->SyncTransforms();
}

}  // namespace engine
