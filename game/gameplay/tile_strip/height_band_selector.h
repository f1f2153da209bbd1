#pragma once
// The tile chooser of the tile strip scene: tile heights rise and fall with the height at which
// a tile will stand, from the first template to the last over half a period and back over the
// other half, so that the strip climbs through bands of short and of tall tiles.
#include <utility>
#include <vector>

#include "game/gameplay/tile_strip/tile_creator_prefab_selector.h"

class HeightBandSelector : public TileCreatorPrefabSelector {
  public:
    /// Chooses among `prefabs` (shortest first), running from the first to the last and back over
    /// `period` world units of height.
    void SetTemplates(std::vector<engine::Prefab<ICycleTile>> prefabs, float period) {
        _prefabs = std::move(prefabs);
        _period = period;
    }

    /// The template for `y`; empty when there are no templates.
    engine::Prefab<ICycleTile> GetSelectedPrefab(float y) override;
    /// Which of `count` templates stands at height `y`: 0 at every multiple of `period`, the
    /// last one half a period later; 0 for a height or period that is not a usable number, -1
    /// when `count` is 0.
    static int IndexFor(float y, float period, int count);

  private:
    std::vector<engine::Prefab<ICycleTile>> _prefabs;
    float _period = 20.f;
};
