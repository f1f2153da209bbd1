#pragma once
// A test object that bounces upside down: gravity pulls it the other way (with the usual
// downward gravity it falls upwards), and it bounces back off the underside of platform tiles,
// which it finds with a short upward ray in every fixed step.
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Collider;
}

class BounceTest : public engine::Component {
  public:
    /// `size`: the object's radius, world units.
    explicit BounceTest(float size = 0.5f) : _size(size) {}

    float Size() const { return _size; }
    /// World units per second along the object's up axis; positive upwards.
    float Velocity() const { return velocity_; }
    /// Whether it moves; true from the moment the object is created.
    bool Active() const { return active_; }
    void SetActive(bool active) { active_ = active; }

    /// Raised with the platform collider it has just bounced off.
    engine::Event<BounceTest, engine::Collider&> Bounced;

    void Awake() override { active_ = true; }
    void FixedUpdate() override;
    /// Writes "Collider:" and the other object's name to the log.
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    float _size;
    float velocity_ = 0.f;
    bool active_ = true;
};
