/*
 * Reads and writes the anchor directly as the object's world x and y, so no offset is applied.
 */
#include "game/gameplay/tile_strip/slab_tile.h"

#include "engine/core/transform.h"

engine::Vec2 SlabTile::Position() const {
    const engine::Vec3 p = transform().position();
    return engine::Vec2(p.x, p.y);
}

void SlabTile::SetPosition(engine::Vec2 position) {
    const float depth = transform().position().z;
    transform().SetPosition(engine::Vec3(position.x, position.y, depth));
}
