/*
 * Uses a ring buffer in which the cell about to be overwritten holds the sample written one full
 * delay earlier.
 */
#include "tools/synth/feedback_delay.h"

#include <algorithm>

#include "tools/synth/signal.h"

namespace sound {

// One cell at least, so Step() can index the line even for a zero delay.
FeedbackDelay::FeedbackDelay(int rate, double seconds, double feedback, double toneHz)
    : line_(std::max<std::size_t>(1, SampleCount(seconds, rate)), 0.f),
      feedback_(feedback),
      tone_(toneHz, rate) {}

double FeedbackDelay::Step(double x) {
    const double echo = line_[at_];
    line_[at_] = static_cast<float>(tone_.Step(x + echo * feedback_));
    at_ = at_ + 1 == line_.size() ? 0 : at_ + 1;
    return echo;
}

}  // namespace sound
