#pragma once
// Builds the column of a level from its level number: the start stage, a stack of stages drawn by
// weight from the templates allowed for the level (each turned to a random whole-degree angle),
// the rod stretched to the column's height and the end point one spacing below the last stage.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "game/gameplay/stage.h"
#include "game/shell/singleton.h"

class LevelCreator final : public engine::Component, public IInitializable {
  public:
    float startOffset = 5.f;  ///< Distance from the root down to the start stage.
    float endOffset = 0.f;    ///< Extra rod length below the end point.
    float space = 3.f;        ///< Vertical distance between consecutive stages.
    engine::Ref<Stage> startStage;
    engine::Ref<engine::GameObject> endPoint;
    engine::Ref<engine::Transform> rod;
    bool autoGenerate = false;
    engine::Ref<engine::Transform> contentTransform;
    std::vector<engine::Prefab<Stage>> stagePrefabs;
    int Level = 1;

    /// Number of stages generated below the start stage for `level`.
    static int StageCount(int level);

    /// Generates (with autoGenerate) and prepares the level once; later calls do nothing.
    void Init() override;
    bool Initialized() const override { return initialized_; }
    /// Builds the column.
    void AutoGenerate();

    float StartOffset() const { return startOffset; }
    float EndOffset() const { return endOffset; }
    float Space() const { return space; }
    engine::GameObject* EndPoint() const { return endPoint.get(); }
    engine::Transform* Rod() const { return rod.get(); }
    /// Every active Stage under the level root, top to bottom (a stage's tiles hold no stages).
    std::vector<Stage*> Stages() const;

  private:
    bool initialized_ = false;
};
