#pragma once
// The behaviour both audio toggle buttons share: show the picture for the switch's state, flip
// the switch on click, follow every change of the switch while the button exists.
#include <array>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "objectessentials/value_field.h"

namespace engine::ui {
class Button;
}

namespace quillo::audio {

/// Two pictures: index 0 is shown while the switch is on, index 1 while it is off.
using SwitchSprites = std::array<std::shared_ptr<engine::Sprite>, 2>;

class SwitchButton : public engine::Component {
  public:
    void Awake() override;
    void OnDestroy() override;

    /// Shows the picture for `enable`.
    void ValueChanged(bool enable);
    /// Flips the switch (every observer of it is notified, this button included).
    void OnClick();

  protected:
    virtual const SwitchSprites& Sprites() const = 0;
    virtual const objectessentials::scriptable::ValueField<bool>& Field() const = 0;
    /// The switch as resolved when the button was created, while its asset lives.
    objectessentials::IValue<bool>* Resolved() const { return switchAsset_ ? switch_ : nullptr; }

    engine::ui::Button* _button = nullptr;

  private:
    objectessentials::IValue<bool>* switch_ = nullptr;
    engine::Ref<engine::Object> switchAsset_;
    engine::Ref<engine::ui::Button> buttonRef_;
};

}  // namespace quillo::audio
