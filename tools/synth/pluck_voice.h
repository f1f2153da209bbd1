#pragma once
// A plucked string after Karplus and Strong: a burst of soft noise circulating in a delay line one
// period long, losing its highs a little on every pass.
#include "tools/synth/voice.h"

namespace sound {

/// One plucked note; it rings about 2 s at 220 Hz (shorter higher up) unless released first.
Signal RenderPluck(const Note& note, int rate);

}  // namespace sound
