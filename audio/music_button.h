/*
 * Supplies the base button with the music sprites and the stored value it works on.
 */
#pragma once
// The music on/off toggle button.
#include "audio/switch_button.h"

namespace quillo::audio {

class MusicButton : public SwitchButton {
  public:
    // Scene-set settings.
    SwitchSprites _musicEnableAndDisableSprites;
    // Must name the same key as the Music entry of the AudioSettings asset, or the button flips a
    // switch the music does not follow.
    objectessentials::scriptable::ValueField<bool> _musicValue{"MUSIC"};

  protected:
    const SwitchSprites& Sprites() const override { return _musicEnableAndDisableSprites; }
    const objectessentials::scriptable::ValueField<bool>& Field() const override { return _musicValue; }
};

}  // namespace quillo::audio
