#pragma once
// A uniform pick from a sequence, drawn from the shared random source: the one implementation
// behind the game's Extensions::GetRandom and the packages' LinqExtensions::GetRandomOrDefault.
#include <ranges>
#include <vector>

#include "engine/core/random.h"

namespace engine {

/// An element of `sequence` drawn uniformly with one Random::Range(0, size) draw, or the
/// value-initialised element (none, 0) without a draw when the sequence is empty. A sequence
/// that cannot be indexed is walked once into a list first.
template <std::ranges::input_range R>
std::ranges::range_value_t<R> RandomElementOrDefault(R&& sequence) {
    using T = std::ranges::range_value_t<R>;
    if constexpr (std::ranges::random_access_range<R> && std::ranges::sized_range<R>) {
        const auto count = static_cast<int>(std::ranges::size(sequence));
        if (count == 0) return T{};
        return std::ranges::begin(sequence)[Random::Range(0, count)];
    } else {
        std::vector<T> list;
        for (auto&& element : sequence)
            list.push_back(element);
        return RandomElementOrDefault(list);
    }
}

}  // namespace engine
