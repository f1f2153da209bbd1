#pragma once
// One convex piece of a collider, in the collider's own local space (before its transform's
// scale): what a collider hands the physics world to build Bullet shapes from.
#include <span>

#include "engine/core/math.h"

namespace engine {

/// A box, a sphere or a convex hull, in the collider's local units.
struct ColliderPart {
    /// Which fields below apply.
    enum class Kind { Box, Sphere, Hull };
    Kind kind = Kind::Box;
    Vec3 center{0.f};                ///< Box and sphere centre, local units.
    Vec3 halfExtents{0.5f};          ///< Box half size, local units.
    float radius = 0.5f;             ///< Sphere radius, local units.
    std::span<const Vec3> points{};  ///< Hull corners, local units; the collider's own, read at once.
};

}  // namespace engine
