#pragma once
// The Main scene's interface canvas. Until the full in-level interface exists it shows the level
// and the score on a plate in the theme's panel colour, and a "?" button that explains the game
// in the shared pop-up.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Text;
}
class UiKit;

class LevelOverlay : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> label;
    void Update() override;

  private:
    int shownLevel_ = -1, shownScore_ = -1;
};

/// Adds the level's interface canvas to the scene being built and returns its object.
engine::GameObject& BuildMainUi(const UiKit& kit);
