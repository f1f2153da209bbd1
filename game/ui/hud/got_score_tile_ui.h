#pragma once
// The "+N" tile that shows the points just gained. Its look and motion (rising, fading) are its
// template's own animation; the tile only sets its label and, 5 seconds after it shows, puts
// itself away (inactive) for the HUD to show the next points with, instead of a new tile each time.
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

    /// The label reads "+" followed by `score` in decimal.
    void SetScore(int score);
    /// Shows the tile (its animation plays from the start) until 5 seconds from now.
    void Show();
    /// Whether the tile is put away, free to show other points.
    bool putAway() const;
    /// Puts the tile away once its time is up.
    void Update() override;

  private:
    double hideAt_ = 0.0;  ///< Game time, seconds.
};
