#pragma once
// The one shared random source. Same seed, same sequence of draws, on every machine.
#include <cstdint>

namespace engine {

/// Class-wide interface to the shared random source (a 64-bit generator; seeded by the Engine).
class Random {
  public:
    /// Restarts the shared sequence from `seed`.
    static void InitState(std::uint64_t seed);
    /// Integer drawn uniformly in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    /// Float drawn uniformly in [min, max], both ends possible.
    static float Range(float min, float max);
    /// Float in [0, 1].
    static float Value() { return Range(0.f, 1.f); }

  private:
    static std::uint64_t Next();
};

}  // namespace engine
