#pragma once
// Chooses the template of each new tile of an endless strip; concrete choosers are scene
// components that decide by the height at which the tile will stand.
#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "game/gameplay/tile_strip/cycle_tile.h"

class TileCreatorPrefabSelector : public engine::Component {
  public:
    /// The template for a new tile whose anchor will be at world height `y`; an empty prefab
    /// when there is none to give.
    virtual engine::Prefab<ICycleTile> GetSelectedPrefab(float y) = 0;
};
