#pragma once
// Keeps a vertical strip of tiles filled ahead of a moving target: every frame while creating it
// stacks new tiles (templates from an exchangeable chooser) until the strip's top is at least the
// coverage above the target, then drops at most the lowest tile once it has fallen more than the
// coverage below the target. Reports every tile it creates or drops.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/gameplay/tile_strip/cycle_tile.h"
#include "game/gameplay/tile_strip/tile_creator_prefab_selector.h"

class TileCreator : public engine::Component {
  public:
    /// Width of the strip, world units (for guides drawn beside it; the tiles decide their own).
    static constexpr float WORLD_WIDTH = 6.26f;

    // Scene references.
    engine::Ref<engine::Transform> _startPointTrans;  ///< Anchor of the first tile; none: this object.
    engine::Ref<TileCreatorPrefabSelector> _prefabSelector;
    engine::Ref<engine::Transform> _contentTransform;  ///< Parent of the tiles; none: this object.

    /// The live tiles, bottom to top (valid until a tile is destroyed; do not keep across frames).
    std::vector<ICycleTile*> Tiles() const;
    /// World units above the target that the strip's top must reach.
    float Coverage() const { return _coverage; }
    /// Refused (std::invalid_argument) unless finite and not negative: below zero the strip would
    /// drop its own top tile and rebuild it from the start point every frame.
    void SetCoverage(float coverage);
    engine::Transform* TargetTransform() const { return _targetTransform.get(); }
    void SetTargetTransform(engine::Transform* target) {
        _targetTransform = engine::Ref<engine::Transform>(target);
    }
    /// Whether the strip is maintained every frame.
    bool IsCreating() const { return isCreating_; }

    /// Maintains the strip from now on, starting with one pass at once.
    void StartCreating();
    void StopCreating() { isCreating_ = false; }
    /// Destroys every tile of the strip (raising no RemovedTile) and empties it.
    void ClearLevel();

    /// After a tile has been created and placed.
    engine::Event<TileCreator, ICycleTile&> CreatedTile;
    /// After a tile has left the strip, before its object is destroyed.
    engine::Event<TileCreator, ICycleTile&> RemovedTile;

    void Start() override;
    void Update() override;

  private:
    struct Entry {
        engine::Ref<engine::GameObject> object;  ///< The instantiated template's root.
        engine::Ref<engine::Component> component;
        ICycleTile* tile = nullptr;  ///< The component itself; valid while `component` is.
    };

    void Maintain();
    void CreateTiles(float targetY);
    void DropLowestTile(float targetY);
    /// Leaves out tiles whose objects were destroyed by someone else.
    void ForgetDestroyedTiles();
    /// Stops the strip with an error line (a pass would otherwise fail the same way every frame).
    void Halt(const std::string& why);

    std::vector<Entry> _tileList;
    float _coverage = 5.f;
    engine::Ref<engine::Transform> _targetTransform;
    bool isCreating_ = false;
};
