#pragma once
// The small mark at the top right, under the pause button, that says the game is silent: shown
// while music and sound are both off (the M key, or both switches in the settings), whatever
// switched them. It only shows; a drag that starts on it still turns the tower.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

class MuteIndicator final : public engine::Component {
  public:
    // Set in scene data.
    /// The mark itself (its object is switched on and off; this component stays active).
    engine::Ref<engine::GameObject> _mark;

    /// Whether music and sound are both off.
    static bool Muted();
    /// A white loudspeaker with a slash through it on transparent pixels, `size` pixels square.
    static std::shared_ptr<engine::Sprite> DrawMutedSpeaker(int size = 96);

    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Refresh();
    engine::Subscription switched_;
};
