#pragma once
// The game's uniform pick.
#include "engine/core/random_element.h"

class Extensions {
  public:
    /// An element drawn uniformly from the shared random source, or T{} for an empty sequence.
    template <class Sequence>
    static auto GetRandom(const Sequence& sequence) {
        return engine::RandomElementOrDefault(sequence);
    }
};
