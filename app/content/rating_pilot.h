#pragma once
// The autopilot's answer to the rating pop-up: whenever the pop-up is up, it presses Later
// through the synthetic pointer, as a tester's finger would, so automated play goes on and never
// opens the store. The steering pilot holds the one pointer down while it drags, so it is
// switched off for the press (its release comes first) and back on once the pop-up has gone.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Button;
}
namespace quillo::store::helpers {
class RatingPopUp;
}

class RatingPilot : public engine::Component {
  public:
    /// `steering`: the component that drags the pointer while the game is played, or none.
    explicit RatingPilot(engine::Ref<engine::Component> steering = {}) : steering_(steering) {}

    /// Finds the pop-up (built with the first scene) and its Later button.
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    void ResumeSteering();

    engine::Ref<engine::Component> steering_;
    engine::Ref<quillo::store::helpers::RatingPopUp> popUp_;
    engine::Ref<engine::ui::Button> later_;
    bool pressed_ = false;         ///< Later has been pressed on the pop-up that is up.
    int framesSincePress_ = 0;     ///< A press that did not take is made again after a while.
    bool pausedSteering_ = false;  ///< This pilot switched the steering off.
};
