#pragma once
// A look-ahead peak limiter: the gain comes down smoothly over 2 ms before a peak that would pass
// the ceiling, and recovers over about 100 ms after it. No sample leaves above the ceiling.
#include "tools/synth/signal.h"

namespace sound {

/// Limits `signal` at `rate` Hz to `ceiling` (linear). With `loop`, the signal is treated as
/// repeating, so the gain at its end leads into the gain at its start.
void Limit(Signal& signal, double ceiling, int rate, bool loop);

}  // namespace sound
