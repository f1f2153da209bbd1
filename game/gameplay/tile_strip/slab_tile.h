#pragma once
// The tile of the tile strip scene: one section of the strip, `height` world units tall, whose
// platform slab lies along its top edge. Its object's origin is the section's anchor: the middle
// of its lower edge.
#include "engine/core/component.h"
#include "game/gameplay/tile_strip/cycle_tile.h"

class SlabTile : public engine::Component, public ICycleTile {
  public:
    explicit SlabTile(float height) : _height(height) {}

    float Height() const override { return _height; }
    engine::Vec2 Position() const override;
    void SetPosition(engine::Vec2 position) override;

  private:
    float _height;
};
