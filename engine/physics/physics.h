#pragma once
// Scene queries and settings of the current physics world.
#include <optional>
#include <span>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Transform;

/// Whether ray casts hit trigger colliders (Ignore: they pass through them).
enum class QueryTriggerInteraction { Ignore, Collide };
/// Layer mask that admits every layer.
inline constexpr int kAllLayers = ~0;
/// The gravity each scene starts with, world units per second squared.
inline constexpr Vec3 kDefaultGravity{0.f, -9.81f, 0.f};

/// The nearest hit of a ray cast.
struct RaycastHit {
    Vec3 point{0.f};                 ///< World position of the hit.
    Vec3 normal{0.f};                ///< World surface normal at the hit, unit length.
    float distance = 0;              ///< World units from the ray origin.
    Collider* collider = nullptr;    ///< The collider hit (a compound body's child, never the body).
    Transform* transform = nullptr;  ///< That collider's own transform.
};

/// A ray to cast: from `origin` along `direction` (need not be unit), `maxDistance` world units.
struct Ray {
    /// Where the ray starts, world units.
    Vec3 origin{0.f};
    /// Which way it goes (need not be unit).
    Vec3 direction{0.f, -1.f, 0.f};
    /// How far it reaches, world units.
    float maxDistance = 0;
};

/// Class-wide access to the current physics world (the running Engine's); main thread.
class Physics {
  public:
    /// Nearest hit of the ray from `origin` along `direction` (need not be unit) within
    /// `maxDistance` world units (a surface exactly at maxDistance counts) on a layer in
    /// `layerMask`; none when nothing is hit or when there is no physics world.
    static std::optional<RaycastHit> Raycast(
        Vec3 origin, Vec3 direction, float maxDistance, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    /// Raycast for each ray: `hits[i]` is what Raycast(rays[i]...) gives. The rays are answered
    /// together, in one pass over the objects and compound pieces near any of them, which costs
    /// far less than separate casts when the rays lie close together (a fan of rays around the
    /// rod). `hits` must have one slot per ray (else std::invalid_argument).
    static void RaycastMany(std::span<const Ray> rays, std::span<std::optional<RaycastHit>> hits,
                            int layerMask = kAllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    /// Gravity of the current scene, world units per second squared.
    static Vec3 gravity();
    /// Sets the gravity until the next scene load (which restores kDefaultGravity).
    static void SetGravity(Vec3 gravity);
    /// Pushes moved transforms to the physics world now (queries and steps do it themselves).
    static void SyncTransforms();
};

}  // namespace engine
