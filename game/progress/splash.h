#pragma once
// The start step of the first scene: puts the advertising consent question when it is due (not
// answered yet and switched on in the ads settings), waits frame by frame until it has been
// answered, then loads the game scene behind the fade. When the question is not due, the game
// scene is asked for in the first frame.
#include "engine/core/component.h"
#include "engine/routine/routine.h"

class Splash : public engine::Component {
  public:
    void Start() override;

  private:
    engine::Routine WaitForConsentThenLoad();
};
