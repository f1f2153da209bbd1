/*
 * Ties a toggle button's picture to a shared boolean. Awake resolves the switch, shows its value
 * and binds ValueChanged to it; a click only writes the opposite value, and the picture changes
 * when the binding reports back.
 */
#include "audio/switch_button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace quillo::audio {

void SwitchButton::Awake() {
    _button = GetComponent<engine::ui::Button>();
    buttonRef_ = _button;
    switch_ = Field().Item();
    switchAsset_ = dynamic_cast<engine::Object*>(switch_);
    if (!switch_) return;  // the registry has warned about the key
    ValueChanged(switch_->Get());
    switch_->Binder().Bind([this](bool enable) { ValueChanged(enable); }, this);
    if (_button) {
        // The listener holds a Ref, not the raw pointer, so a click after this component is gone
        // does nothing.
        const engine::Ref<SwitchButton> self(this);
        _button->AddListener([self] {
            if (self) self->OnClick();
        });
    } else {
        engine::Log::Warning("A switch button needs a Button on the same object", this);
    }
}

void SwitchButton::OnDestroy() {
    if (auto* value = Resolved()) value->Binder().UnBind(this);
}

void SwitchButton::ValueChanged(bool enable) {
    engine::ui::Button* button = buttonRef_.get();
    // The button's target graphic comes first; an Image on this object serves when that yields
    // none.
    engine::ui::Image* image = button ? dynamic_cast<engine::ui::Image*>(button->targetGraphic()) : nullptr;
    if (!image) image = GetComponent<engine::ui::Image>();
    if (image) image->SetSprite(Sprites()[enable ? 0 : 1]);
}

void SwitchButton::OnClick() {
    if (auto* value = Field().Item()) value->Set(!value->Get());
}

}  // namespace quillo::audio
