#pragma once
// The burst of a won level: when the ball lands on the end disc, particles fly up from the disc in
// the level theme's colours (the ball's, the platforms', the accent), one burst per colour, spread
// along the front of the disc where the camera looks. Look only: the particles draw from their own
// generator, never from the game's random source.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class ParticleSystem;
}

class WinBurst final : public engine::Component {
  public:
    /// Sideways distance between the bursts along the disc's front, world units.
    static constexpr float kBurstSpacing = 1.1f;

    // Set in scene data.
    /// One system per colour (a system gives all its particles one colour), each emitting once.
    std::vector<engine::Ref<engine::ParticleSystem>> _particles;

    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

  private:
    void LevelManagerOnLevelOver(bool won);
    engine::Subscription levelOver_;
};
