#pragma once
// A read-out bar: a normalized value shown by a fill image (its fill amount) and/or a fill
// rectangle (its right anchor). The game uses sliders for progress only, so they do not take
// the pointer.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine::ui {

class Image;
class RectTransform;

/// Shows a value from 0 to 1 through its fill image and/or fill rectangle.
class Slider : public Component {
  public:
    /// Raised with the new value whenever it changes.
    Event<Slider, float> onValueChanged;

    /// Never in the per-frame lists.
    bool WantsUpdates() const override { return false; }

    /// The value, 0 to 1.
    float value() const { return value_; }
    /// Sets the value, clamped to 0..1 (a NaN is refused with a warning), and updates the fill.
    void SetValue(float normalized);

    /// The image whose fill amount shows the value (its fill method becomes Horizontal).
    void SetFillImage(Image* image);
    /// The fill image, or nullptr.
    Image* fillImage() const { return fillImage_.get(); }
    /// The rectangle stretched from the left edge to the value.
    void SetFillRect(RectTransform* rect);
    /// The fill rectangle, or nullptr.
    RectTransform* fillRect() const { return fillRect_.get(); }

  private:
    void UpdateFill();

    float value_ = 0.f;
    Ref<Image> fillImage_;
    Ref<RectTransform> fillRect_;
};

}  // namespace engine::ui
