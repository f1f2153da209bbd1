#pragma once
// Running a stateful processor (a reverb, an echo) over a loop or over a one-shot clip.
#include <span>

#include "tools/synth/signal.h"

namespace sound {

/// Runs `step` (one sample in, one out) over `loop` played twice and returns the second pass: the
/// processor enters the loop's start in the state its end leaves, so tails carry across the loop
/// point as they will when it repeats. Tails must die out within one pass.
template <class Step>
Signal ProcessLoop(std::span<const float> loop, Step&& step) {
    Signal out(loop.size());
    for (const float s : loop)
        step(static_cast<double>(s));
    for (std::size_t i = 0; i < loop.size(); ++i)
        out[i] = static_cast<float>(step(static_cast<double>(loop[i])));
    return out;
}

/// Runs `step` over `clip` and then over `tailSamples` of silence, returning both.
template <class Step>
Signal ProcessOnce(std::span<const float> clip, std::size_t tailSamples, Step&& step) {
    Signal out(clip.size() + tailSamples);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(step(i < clip.size() ? static_cast<double>(clip[i]) : 0.0));
    return out;
}

}  // namespace sound
