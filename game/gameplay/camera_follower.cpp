#include "game/gameplay/camera_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"

float CameraFollower::FollowY() const {
    return transform().position().y + _offset;
}

void CameraFollower::SetFollowY(float y) {
    engine::Vec3 p = transform().position();
    p.y = y - _offset;
    transform().SetPosition(p);
}

void CameraFollower::FixedUpdate() {
    engine::Transform* target = target_.get();
    if (!Following || !target) return;
    const float height = target->position().y;
    if (height <= _targetY - 0.1f) _targetY = height;
    const float y = FollowY();
    const float t = _yBound == 0.f ? 0.f : std::clamp(std::abs(_targetY - y) / _yBound, 0.f, 1.f);
    const float s = std::clamp(_lerbStrength * t * engine::Time::fixedDeltaTime(), 0.f, 1.f);
    SetFollowY(y + (_targetY - y) * s);
}
