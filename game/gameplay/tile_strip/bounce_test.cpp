#include "game/gameplay/tile_strip/bounce_test.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/gameplay/layers.h"

void BounceTest::FixedUpdate() {
    if (!active_) return;
    const float dt = engine::Time::fixedDeltaTime();
    const float gravityY = engine::Physics::gravity().y;

    // Only a rising object can meet a ceiling; the ray reaches from its top as far as this step
    // will carry it, plus a hair so that it never ends exactly on the surface.
    if (velocity_ > 0.f) {
        const engine::Vec3 top = transform().position() + engine::kUp * _size;
        const auto hit =
            engine::Physics::Raycast(top, engine::kUp, velocity_ * dt + 0.01f, 1 << Layer::Platform);
        if (hit && hit->collider) {
            velocity_ = -velocity_ - gravityY * dt;
            const engine::Ref<BounceTest> self(this);
            Bounced.Raise(*hit->collider);
            // A listener may have stopped or destroyed it.
            if (!self || !active_) return;
        }
    }
    transform().Translate(engine::Vec3(0.f, velocity_ * dt, 0.f), engine::Space::Self);
    // Reversed gravity: with gravity pointing down, the object speeds up upwards.
    velocity_ -= gravityY * dt;
}

void BounceTest::OnTriggerEnter(engine::Collider& other) {
    engine::Log::Info("Collider:" + other.gameObject().name());
}
