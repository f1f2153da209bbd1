#pragma once
// The "+N" tile that shows the points just gained. Its look and motion (rising, fading) are its
// template's own animation; the tile only sets its label and goes away 5 seconds after it shows.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Text;
}

class GotScoreTileUI final : public engine::Component {
  public:
    /// Seconds of game time a shown tile lives.
    static constexpr float kLifetimeSeconds = 5.f;

    // Set in scene data.
    engine::Ref<engine::ui::Text> _text;

    bool WantsUpdates() const override { return false; }
    /// The label reads "+" followed by `score` in decimal.
    void SetScore(int score);
    /// Destroys the tile's object 5 seconds from now.
    void Show();
};
