#pragma once
// Tints a skin's icon (drawn white) with the colour the ball will have: the level theme's ball
// colour, so the pictures on the tiles and on the menu's button show the ball the player gets.
// White outside a level.
#include "engine/core/component.h"

class BallColorTint final : public engine::Component {
  public:
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    /// Takes the current level's ball colour (after a change of theme).
    void UpdateColor();
};
