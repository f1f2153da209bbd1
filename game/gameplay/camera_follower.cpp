/*
 * Eases the camera down in fixed steps and works out the shake separately in LateUpdate.
 * FixedUpdate steers by a remembered height, which it only ever lowers, so a target bouncing
 * upwards changes nothing. The shake goes to the camera component's view offset and never enters
 * the easing.
 */
#include "game/gameplay/camera_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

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
    // Rises and drops under 0.1 are ignored: from 5, a target at 4.95 keeps 5, one at 4.8 stores
    // 4.8.
    if (height <= _targetY - 0.1f) _targetY = height;
    // FollowY and SetFollowY in one: the camera's own position is worked out once.
    engine::Vec3 p = transform().position();
    const float y = p.y + _offset;
    // A zero bound would divide by zero, so it means no movement. With bound 4 and lag 2, t is
    // 0.5.
    const float t = _yBound == 0.f ? 0.f : std::clamp(std::abs(_targetY - y) / _yBound, 0.f, 1.f);
    // The upper clamp stops a large step from overshooting the remembered height.
    const float s = std::clamp(_lerbStrength * t * engine::Time::fixedDeltaTime(), 0.f, 1.f);
    p.y = (y + (_targetY - y) * s) - _offset;
    transform().SetPosition(p);
}

void CameraFollower::Shake() {
    Shake(_shakeAmplitude, _shakeDuration);
}

void CameraFollower::Shake(float amplitude, float duration) {
    // LateUpdate divides by the duration, so it must be positive; a rejected call leaves a running
    // shake alone.
    if (amplitude <= 0.f || duration <= 0.f) return;
    shakeStart_ = engine::Time::time();
    shakingAmplitude_ = amplitude;
    shakingDuration_ = duration;
    shaking_ = true;
}

void CameraFollower::LateUpdate() {
    if (!shaking_) return;
    const float age = static_cast<float>(engine::Time::time() - shakeStart_);
    const float left = 1.f - age / shakingDuration_;
    if (left <= 0.f) {
        shaking_ = false;
        ApplyShake(engine::Vec3(0.f));
        return;
    }
    // Two sines of unrelated frequencies (hertz) instead of random draws: the game's random source
    // stays untouched, and the same run shakes the same way. The swing dies away quadratically.
    constexpr float kTwoPi = 6.2831853f;
    // Halfway through, left is 0.5 and a quarter of the amplitude remains.
    const float strength = shakingAmplitude_ * left * left;
    ApplyShake(engine::Vec3(std::sin(kTwoPi * 23.f * age) * strength,
                            std::sin(kTwoPi * 17.f * age + 1.3f) * strength * 0.8f, 0.f));
}

void CameraFollower::OnDisable() {
    // Must be cleared here: once shaking_ is false, LateUpdate returns before touching the offset.
    if (shaking_) ApplyShake(engine::Vec3(0.f));
    shaking_ = false;
}

void CameraFollower::ApplyShake(engine::Vec3 offset) {
    if (auto* camera = GetComponent<engine::Camera>()) camera->SetViewOffset(offset);
}
