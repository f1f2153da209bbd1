#pragma once
// Moves the camera down after its target, never up, easing in harder the further it lags. It also
// shakes the view for a moment when asked (a smashed stage, the ball's death): the shake only moves
// the drawing, not the camera's transform, so nothing the game reads changes with it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
}

class CameraFollower : public engine::Component {
  public:
    CameraFollower(float yBound = 0.f, float offset = 0.f, float lerbStrength = 0.f)
        : _yBound(yBound), _offset(offset), _lerbStrength(lerbStrength) {}

    bool Following = true;
    engine::Transform* Target() const { return target_.get(); }
    void SetTarget(engine::Transform* target) { target_ = engine::Ref<engine::Transform>(target); }
    float TargetY() const { return _targetY; }
    void SetTargetY(float y) { _targetY = y; }
    float Offset() const { return _offset; }
    void SetOffset(float offset) { _offset = offset; }
    /// The camera's height plus the offset.
    float FollowY() const;
    /// Moves the camera so that its height is `y` minus the offset, keeping x and z.
    void SetFollowY(float y);

    /// How hard (world units) and how long (seconds of game time) Shake() shakes the view.
    void SetShake(float amplitude, float duration) {
        _shakeAmplitude = amplitude;
        _shakeDuration = duration;
    }
    /// Starts a shake of the view (a running one starts over).
    void Shake();
    /// Starts a shake of `amplitude` world units for `duration` seconds (a running one starts over).
    void Shake(float amplitude, float duration);
    /// Whether a shake is running.
    bool Shaking() const { return shaking_; }

    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    void ApplyShake(engine::Vec3 offset);

    float _yBound;        ///< Lag, world units, at which the easing reaches full strength.
    float _offset;        ///< Between the camera and the height it follows.
    float _lerbStrength;  ///< Easing strength per second at full lag.
    float _targetY = 0.f;
    engine::Ref<engine::Transform> target_;
    float _shakeAmplitude = 0.f;
    float _shakeDuration = 0.f;
    double shakeStart_ = 0.0;
    float shakingAmplitude_ = 0.f;  ///< Of the running shake, world units.
    float shakingDuration_ = 0.f;   ///< Of the running shake, seconds.
    bool shaking_ = false;
};
