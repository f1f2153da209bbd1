#pragma once
// Moves the camera down after its target, never up, easing in harder the further it lags.
#include "engine/core/component.h"
#include "engine/core/ref.h"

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

    void FixedUpdate() override;

  private:
    float _yBound;        ///< Lag, world units, at which the easing reaches full strength.
    float _offset;        ///< Between the camera and the height it follows.
    float _lerbStrength;  ///< Easing strength per second at full lag.
    float _targetY = 0.f;
    engine::Ref<engine::Transform> target_;
};
