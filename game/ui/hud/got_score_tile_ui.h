#pragma once
// The "+N" tile that shows the points just gained. Its look and motion (rising, fading) are its
// template's own animation; the tile only sets its label, and 5 seconds after it shows the HUD puts
// it away (inactive) to show the next points with, instead of a new tile each time.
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
    /// Shows the tile (its animation plays from the start) until 5 seconds from now.
    void Show();
    /// Whether the tile is put away, free to show other points.
    bool putAway() const;
    /// Game time, seconds, from which a shown tile is to be put away.
    double hideAt() const { return hideAt_; }
    /// Puts the tile away (inactive) until it is shown again.
    void PutAway();

  private:
    double hideAt_ = 0.0;
};
