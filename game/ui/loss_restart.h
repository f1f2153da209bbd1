#pragma once
// Stands in for the level-failed panel until the interface exists: 1.5 s after a loss it stores a
// beaten best score and restarts the level with the default start data.
#include "engine/core/component.h"
#include "engine/core/event.h"

class LossRestart : public engine::Component {
  public:
    static constexpr float kDelaySeconds = 1.5f;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void LevelManagerOnLevelOver(bool won);
    engine::Subscription levelOver_;
};
