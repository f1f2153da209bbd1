#pragma once
// One tile of an endless strip (TileCreator): a piece of a vertical strip that knows its height
// and is placed by the anchor of its lower edge. Implemented by scene components; the strip
// finds it on the root of a template (or the first one below it).
#include "engine/core/math.h"

class ICycleTile {
  public:
    virtual ~ICycleTile() = default;

    /// World units from this tile's anchor up to the anchor of the tile stacked on it.
    virtual float Height() const = 0;
    /// The anchor, world units, in the plane of the strip (x across, y up).
    virtual engine::Vec2 Position() const = 0;
    /// Places the tile so that its anchor is at `position` (world x and y; depth unchanged).
    virtual void SetPosition(engine::Vec2 position) = 0;
};
