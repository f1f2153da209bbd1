#pragma once
// A warm pad: three saws a few cents apart (band-limited with PolyBLEP corrections) under a
// resonance-free low-pass, swelling in and fading out slowly.
#include "tools/synth/voice.h"

namespace sound {

/// One pad note.
Signal RenderPad(const Note& note, int rate);

}  // namespace sound
