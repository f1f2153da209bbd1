/*
 * Computes the level sample by sample from a running position, so Next() must be called once per
 * output sample, in order. Attack and fall share the held part, and the release starts from the
 * last held level.
 */
#include "tools/synth/envelope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/synth/signal.h"

namespace sound {

Envelope::Envelope(const Adsr& shape, int rate, double holdSeconds)
    : attack_(std::max<std::size_t>(SampleCount(shape.attack, rate), 1)),
      hold_(SampleCount(holdSeconds, rate)),
      release_(std::max<std::size_t>(SampleCount(shape.release, rate), 1)),
      sustain_(shape.sustain),
      fall_(shape.decay > 0 ? std::exp(-1.0 / (shape.decay * rate)) : 1.0),
      above_(1.0 - shape.sustain) {}

double Envelope::Next() {
    const std::size_t i = at_++;
    if (i < hold_) {
        // above_ is untouched during the attack, so body is 1 there and the fall starts without a
        // jump.
        const double body = sustain_ + above_;
        double level;
        if (i < attack_) {
            level =
                body * 0.5 *
                (1.0 - std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(attack_)));
        } else {
            level = body;
            above_ *= fall_;
        }
        // A note let go halfway up its attack is released from about 0.5.
        releaseFrom_ = level;
        return level;
    }
    const std::size_t r = i - hold_;
    if (r >= release_) return 0.0;
    return releaseFrom_ * 0.5 *
           (1.0 + std::cos(std::numbers::pi * static_cast<double>(r) / static_cast<double>(release_)));
}

}  // namespace sound
