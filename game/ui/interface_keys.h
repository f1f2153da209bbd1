#pragma once
// The keyboard of the in-level interface: Enter presses the main button of the panel in front,
// Esc closes it or pauses, M mutes (or unmutes) music and sound together. Turning the tower with
// the keys is the ball's own steering.
#include "engine/core/component.h"

class InterfaceKeys : public engine::Component {
  public:
    void Update() override;
    /// Music and sound both off when either is on, else both on.
    static void ToggleMute();
};
