#pragma once

namespace quillo::audio {

/// The kinds of sound a player can switch on or off; passed around as a plain integer.
enum AudioType : int {
    SoundEffect = 0,
    Music = 1,
};

}  // namespace quillo::audio
