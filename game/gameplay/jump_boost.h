#pragma once
// A trigger volume in the level that boosts the ball passing through it, then disappears.
#include "engine/core/component.h"

class JumpBoost final : public engine::Component {
  public:
    void OnTriggerEnter(engine::Collider& other) override;
};
