#pragma once
// A countdown shown as a filled image: full when it is switched on, empty after `_maxTimeOut`
// seconds of game time, when it switches its own object off. The pass panel shows the wait until
// the next level with one.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
}

class TimeOutProgressBar : public engine::Component {
  public:
    // Set in scene data.
    engine::Ref<engine::ui::Image> _progressImage;
    /// Seconds; must be positive.
    float _maxTimeOut = 1.f;

    float CurrentTimeOut() const { return currentTimeOut_; }
    float MaxTimeOut() const { return _maxTimeOut; }
    void SetMaxTimeOut(float seconds) { _maxTimeOut = seconds; }
    /// The image's fill amount, 0 to 1 (0 without an image).
    float Normalized() const;
    void SetNormalized(float value);

    void OnEnable() override;
    void Update() override;

  private:
    float currentTimeOut_ = 0.f;
};
