#pragma once
// The sound-effects on/off toggle button.
#include "audio/switch_button.h"

namespace quillo::audio {

class SoundButton : public SwitchButton {
  public:
    // Scene-set settings.
    SwitchSprites _soundEnableAndDisableSprites;
    objectessentials::scriptable::ValueField<bool> _soundEffectEnable{"SOUND_EFFECT"};

    /// The sound-effect switch, or none when its key names no boolean value.
    objectessentials::IValue<bool>* SoundEnable() const { return _soundEffectEnable.Item(); }

  protected:
    const SwitchSprites& Sprites() const override { return _soundEnableAndDisableSprites; }
    const objectessentials::scriptable::ValueField<bool>& Field() const override {
        return _soundEffectEnable;
    }
};

}  // namespace quillo::audio
