#pragma once
// The game's uniform pick.
#include <iterator>
#include <vector>

#include "engine/core/random.h"

class Extensions {
  public:
    /// An element drawn uniformly from the shared random source, or T{} for an empty sequence.
    template <class Sequence>
    static auto GetRandom(const Sequence& sequence) {
        using T = std::decay_t<decltype(*std::begin(sequence))>;
        std::vector<T> list(std::begin(sequence), std::end(sequence));
        if (list.empty()) return T{};
        return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
};
