#pragma once
// The simulated networks' own random source. Each network draws its fills, latencies and
// failures from its own seeded sequence, so adverts never disturb the game's shared Random
// sequence and the same seed gives the same network behaviour on every machine.
#include <cstdint>

namespace adnetworks {

class SdkRandom {
  public:
    explicit SdkRandom(std::uint64_t seed) : state_(seed) {}

    /// A float in [min, max], both ends possible.
    float Range(float min, float max) {
        const double u = static_cast<double>(Next() >> 40) / static_cast<double>((1u << 24) - 1);
        return static_cast<float>(min + (static_cast<double>(max) - min) * u);
    }
    /// True with probability `p` (0: never, 1: always).
    bool Chance(float p) {
        if (p <= 0.f) return false;
        if (p >= 1.f) return true;
        return Range(0.f, 1.f) < p;
    }

  private:
    // splitmix64: one multiply-xorshift step per draw, well distributed for any seed.
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t state_;
};

}  // namespace adnetworks
