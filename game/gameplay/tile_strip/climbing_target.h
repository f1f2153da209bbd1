#pragma once
// The target of the tile strip scene: climbs straight up at a steady speed.
#include "engine/core/component.h"

class ClimbingTarget : public engine::Component {
  public:
    /// `speed`: world units per second.
    explicit ClimbingTarget(float speed) : _speed(speed) {}

    float Speed() const { return _speed; }
    void Update() override;

  private:
    float _speed;
};
