#pragma once
// A short sound on every button press anywhere in the interface, while sound effects are switched
// on. The press is heard before the button acts, so switching sound effects off still taps once.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class AudioClip;
}

namespace quillo::audio {

class ButtonClickSound : public engine::Component {
  public:
    // Scene-set settings.
    std::shared_ptr<engine::AudioClip> _clip;
    float _volume = 0.5f;

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::SubscriptionSet subscriptions_;
};

}  // namespace quillo::audio
