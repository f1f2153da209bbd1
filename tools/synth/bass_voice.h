#pragma once
// A round bass: a sine with a little of its second and third harmonics (so that small speakers,
// which cannot reach the fundamental, still carry the line), gently saturated.
#include "tools/synth/voice.h"

namespace sound {

/// One bass note.
Signal RenderBass(const Note& note, int rate);

}  // namespace sound
