/*
 * Moves its object along the world's y axis, however the object is turned.
 */
#include "game/gameplay/tile_strip/climbing_target.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

void ClimbingTarget::Update() {
    transform().Translate(engine::Vec3(0.f, _speed * engine::Time::deltaTime(), 0.f), engine::Space::World);
}
