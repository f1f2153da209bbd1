/*
 * Builds, blends and decomposes rotations. Euler and ToEuler have to keep the same axis order,
 * since ToEuler reads its angles from the matrix of Euler's product.
 */
#include "engine/core/math.h"

#include <cmath>

namespace engine {

Quat AngleAxis(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len <= 0.f) return Quat(1.f, 0.f, 0.f, 0.f);
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat Euler(const Vec3& degrees) {
    // Products act right to left, so z turns first.
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d < 0.f) d += 360.f;
    // A tiny negative such as -1e-9 plus 360 rounds to 360 itself, which is outside the range.
    if (d >= 360.f) d -= 360.f;
    return d;
}
}  // namespace

Vec3 ToEuler(const Quat& q) {
    // Decomposition of R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; R(1,2) = -sin(x)
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.9999f) {
        x = std::asin(glm::clamp(sx, -1.f, 1.f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90, y and z turn about one axis, so y takes the whole turn: (90, 30,
        // 10) comes back as (90, 20, 0).
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    // b and -b are the same rotation; the sign picks the shorter arc.
    Quat bb = glm::dot(a, b) < 0.f ? -b : b;
    Quat r = a * (1.f - t) + bb * t;
    return glm::normalize(r);
}

Vec3 NormalizeOrZero(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0.f);
}

}  // namespace engine
