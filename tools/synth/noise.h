#pragma once
// Deterministic white noise (xorshift32): the same seed gives the same hiss on every build.
#include <cstdint>

namespace sound {

class Noise {
  public:
    /// A generator started from `seed` (zero is replaced, as xorshift would stay at zero).
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}

    /// The next value, uniform in [-1, 1).
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t state_;
};

}  // namespace sound
