#pragma once
// Plays a score into one loop: each voice at its level, sent to a shared room and echo.
#include <optional>

#include "tools/score/score.h"
#include "tools/synth/signal.h"

namespace sound {

/// `score` rendered at `rate` Hz as a loop exactly score.seconds() long. Tails of notes, echoes and
/// the room that run past the end ring on into the start, as they do when the loop repeats, so its
/// end flows into its start. With `solo`, only that voice (an index in score.voices) plays.
Signal RenderLoop(const Score& score, int rate, std::optional<std::size_t> solo = std::nullopt);

}  // namespace sound
