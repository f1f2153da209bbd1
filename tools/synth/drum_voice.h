#pragma once
// Light percussion: a kick from a sine swept down, and snaps, hats and shakers from shaped noise.
#include "tools/synth/voice.h"

namespace sound {

/// One hit of the drum `kind` (velocity sets its level; the length is ignored).
Signal RenderDrum(VoiceKind kind, const Note& note, int rate);

}  // namespace sound
