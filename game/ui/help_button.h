#pragma once
// The "?" button of a level: explains the game in the shared pop-up.
#include "engine/core/component.h"

class HelpButton : public engine::Component {
  public:
    static constexpr const char* kTitle = "How to play";
    static constexpr const char* kMessage =
        "Drag sideways to turn the tower. Drop the ball through the gaps and keep off the dark tiles!";

    bool WantsUpdates() const override { return false; }
    /// Shows the explanation with an "Ok" button.
    void OnClickHelp();
};
