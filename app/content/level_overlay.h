#pragma once
// A small plain overlay that shows the level and the score until the full interface exists.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Text;
}

class LevelOverlay : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> label;
    void Update() override;

  private:
    int shownLevel_ = -1, shownScore_ = -1;
};

/// Adds the overlay canvas to the scene being built.
void BuildLevelOverlay();
