#pragma once
// Vector types and the rotation conventions of the engine: y is up, forward is +z, right is +x;
// Euler angles are degrees applied z, then x, then y (about the rotated frame's parent axes).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// 2D vector (screen and interface points, sizes).
using Vec2 = glm::vec2;
/// 3D vector (positions in world units, directions, Euler angles in degrees).
using Vec3 = glm::vec3;
/// 4D vector (homogeneous points, plane equations).
using Vec4 = glm::vec4;
/// Whole-pixel 2D size or point.
using IVec2 = glm::ivec2;
/// Whole-number 3D vector.
using IVec3 = glm::ivec3;
/// Rotation as a unit quaternion.
using Quat = glm::quat;
/// 4x4 transform matrix, column-major (GL's layout).
using Mat4 = glm::mat4;

/// World up (+y).
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
/// World down (-y), the way gravity pulls.
inline constexpr Vec3 kDown{0.f, -1.f, 0.f};
/// World forward (+z).
inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
/// World right (+x).
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};

/// Rotation of `degrees` about `axis` (need not be normalised; zero axis gives identity).
Quat AngleAxis(float degrees, const Vec3& axis);
/// Rotation from Euler angles in degrees (z first, then x, then y).
Quat Euler(const Vec3& degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 ToEuler(const Quat& rotation);
/// Normalised linear interpolation of two rotations along the shorter arc.
Quat Nlerp(const Quat& a, const Quat& b, float t);
/// Unit vector, or zero when the length is 1e-5 or less.
Vec3 NormalizeOrZero(const Vec3& v);

}  // namespace engine
