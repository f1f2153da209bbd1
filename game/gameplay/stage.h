#pragma once
// One ring of tiles on the rod. Its direct children are the tiles; it ends taken (the ball fell
// past it) or broken (a boosted ball smashed it), and either way its tiles fly off and vanish.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"

namespace engine {
class Collider;
}

struct StageGenerateData {
    engine::IVec2 minAndMaxLevel{-1, -1};  ///< Inclusive level range; a negative bound is open.
    float probability = 1.f;               ///< Relative weight among a level's candidates.
};

class Stage final : public engine::Component {
  public:
    struct TileGroup {
        std::string matchString;
        engine::Prefab<engine::Component> tile;
    };

    explicit Stage(StageGenerateData data = {}) : _recommendStageGenerateData(data) {}

    const StageGenerateData& RecommendStageGenerateData() const { return _recommendStageGenerateData; }
    bool IsTaken() const { return _isTaken; }
    bool IsBroke() const { return _isBroke; }

    /// The ball has fallen past this stage (refused with InvalidOperationError when broken).
    void Take();
    /// A boosted ball has smashed this stage.
    void Break();
    /// Flashes the stage's renderers towards the ball colour and fades back.
    void Damage();
    /// The stage owning a collider: its object's, else the nearest ancestor's.
    static Stage* GetStage(engine::Collider& collider);

    engine::Event<Stage, Stage&> Broke;
    engine::Event<Stage, Stage&> Taken;

    std::vector<TileGroup> _tileGroups;  ///< Authoring data only.

  private:
    void Throw();
    engine::Routine DamageRoutine();

    StageGenerateData _recommendStageGenerateData;
    bool _isTaken = false;
    bool _isBroke = false;
};

/// Keeps one of the stage variants below it, chosen at random when created.
class StageCreator : public engine::Component {
  public:
    /// The first active Stage on this object or below it.
    Stage* GetStage() const;
    /// Activates one variant drawn uniformly, deactivates the others and centres the chosen one.
    void GenerateOrRefresh();
    void Awake() override { GenerateOrRefresh(); }
};
