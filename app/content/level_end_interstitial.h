#pragma once
// Runs the ads manager's interstitial pacing step once for every ended level, won or lost. It
// stands in for the level result panels, which take the step over when they exist. Lives on the
// ads manager's object, so it survives scene loads with it.
#include "engine/core/component.h"
#include "engine/core/event.h"

class LevelEndInterstitial : public engine::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void LevelManagerOnLevelOver(bool won);
    engine::Subscription levelOver_;
};
