#pragma once
// Conversions between the engine's maths types and Bullet's.
#include <LinearMath/btTransform.h>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine::physics_detail {

/// The engine's vector as Bullet's.
inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
/// Bullet's vector as the engine's.
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
/// The engine's rotation as Bullet's.
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
/// Bullet's rotation as the engine's.
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

/// The world placement of `t` without its scale.
inline btTransform RigidOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

/// The transform's world position and rotation as a matrix, scale left out (what Bullet places).
inline Mat4 RigidMatrix(const Transform& t) {
    return glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
}

/// Splits a placement matrix into a rigid frame and a per-axis scale (skew is dropped; a mirror
/// goes into the x scale).
inline void Decompose(const Mat4& m, btTransform& frame, Vec3& scale) {
    Vec3 cols[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
    for (int i = 0; i < 3; ++i) {
        scale[i] = glm::length(cols[i]);
        cols[i] = scale[i] > 1e-12f ? cols[i] / scale[i] : Vec3(i == 0, i == 1, i == 2);
    }
    glm::mat3 r(cols[0], cols[1], cols[2]);
    if (glm::determinant(r) < 0.f) {
        scale.x = -scale.x;
        r[0] = -r[0];
    }
    const Quat q = glm::normalize(glm::quat_cast(r));
    frame = btTransform(ToBt(q), ToBt(Vec3(m[3])));
}

}  // namespace engine::physics_detail
