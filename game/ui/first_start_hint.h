#pragma once
// "Drag to turn the tower": shown at the start of a fresh run until the player has turned the
// tower for the first time ever (remembered under the game's own key), then never again.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/ui/menu_builder.h"

namespace engine {
class GameObject;
}

class FirstStartHint : public engine::Component {
  public:
    /// The hint's object, shown on a fresh start until the first turn.
    engine::GameObject* Hint() const { return _hint.get(); }
    static constexpr const char* HINT_DONE_KEY = "DragHintDone";
    static constexpr const char* kText = "Drag to turn the tower";

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    friend void in_level_ui::BuildFirstStartHint(const UiKit&, engine::GameObject&);
    /// The hint itself (its object is switched on and off; this component stays active).
    engine::Ref<engine::GameObject> _hint;
    void LevelManagerOnLevelStarted();
    engine::Subscription levelStarted_;
};
