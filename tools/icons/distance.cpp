#include "tools/icons/distance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace icons::distance {

float Circle(Vec2 p, Vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float RoundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float TaperedCapsule(Vec2 p, Vec2 a, float r0, Vec2 b, float r1) {
    // In the frame where the axis runs from a along +y to b: the hull touches both discs along a
    // line at the angle whose sine is (r0 - r1) / length.
    const Vec2 axis = b - a;
    const float length = glm::length(axis);
    if (length <= std::abs(r0 - r1)) return std::min(Circle(p, a, r0), Circle(p, b, r1));
    const Vec2 up = axis / length, side{up.y, -up.x};
    const Vec2 q{std::abs(glm::dot(p - a, side)), glm::dot(p - a, up)};
    const float sine = (r0 - r1) / length, cosine = std::sqrt(1.f - sine * sine);
    const float along = glm::dot(q, Vec2(-sine, cosine));
    if (along < 0.f) return glm::length(q) - r0;
    if (along > cosine * length) return glm::length(q - Vec2(0.f, length)) - r1;
    return glm::dot(q, Vec2(cosine, sine)) - r0;
}

float AngleFrom(Vec2 p, float angle) {
    constexpr float pi = std::numbers::pi_v<float>;
    float delta = std::atan2(p.y, p.x) - angle;
    while (delta > pi)
        delta -= 2.f * pi;
    while (delta < -pi)
        delta += 2.f * pi;
    return delta;
}

float Wedge(Vec2 p, float angle, float halfWidth) {
    const float r = glm::length(p);
    const float off = std::abs(AngleFrom(p, angle)) - halfWidth;  // > 0 outside
    // Distance to the nearer bounding ray; beyond a right angle from it, to the tip.
    if (off >= std::numbers::pi_v<float> / 2.f) return r;
    return r * std::sin(off);
}

float RingWithGap(Vec2 p, float inner, float outer, float gapAngle, float halfWidth) {
    const float r = glm::length(p);
    const float ring = std::max(r - outer, inner - r);
    if (halfWidth <= 0.f) return ring;
    return std::max(ring, -Wedge(p, gapAngle, halfWidth));
}

}  // namespace icons::distance
