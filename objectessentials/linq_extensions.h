#pragma once
// Generic operations on sequences, lists and maps: uniform and weighted random picks (single or
// lazily repeated), a running aggregate that reports where a condition is first met,
// remove-and-return, add-or-replace, lookup with a default and a walk over every element.
// Random draws come from the engine's shared source, so a seeded run repeats its picks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/random.h"
#include "engine/core/random_element.h"
#include "objectessentials/generator.h"

namespace quillo::objectessentials::extensions {

namespace detail {
template <class F>
struct IsNullableCallable : std::is_pointer<F> {};
template <class Sig>
struct IsNullableCallable<std::function<Sig>> : std::true_type {};
}  // namespace detail

class LinqExtensions {
  public:
    /// One uniformly chosen element; std::out_of_range for an empty sequence.
    template <std::ranges::input_range R>
    static auto GetRandom(R&& enumerable) {
        int index = 0;
        return GetRandom(std::forward<R>(enumerable), index);
    }

    /// One uniformly chosen element, its position reported through `index`.
    template <std::ranges::input_range R>
    static auto GetRandom(R&& enumerable, int& index) {
        const auto list = ToList(std::forward<R>(enumerable));
        index = engine::Random::Range(0, static_cast<int>(list.size()));
        return list.at(static_cast<std::size_t>(index));
    }

    /// `count` uniform picks made while the result is walked (fresh draws on every walk). The
    /// source is copied at the first step of each walk, so a walk sees the source as it is then
    /// (a container passed by reference must outlive the result; a temporary is kept inside it).
    /// The first step fails with InvalidOperationError when there are fewer than `count`
    /// elements, whether or not repeats are allowed.
    template <std::ranges::viewable_range R>
    requires std::ranges::input_range<R>
    static auto GetRandom(R&& enumerable, int count, bool allowRepeating) {
        using T = std::ranges::range_value_t<R>;
        auto source = Keep(std::forward<R>(enumerable));
        return LazySequence<T>(
            [source, count, allowRepeating] { return UniformPicks<T>(source, count, allowRepeating); });
    }

    /// One uniformly chosen element, or the default (none, 0) for an empty sequence.
    template <std::ranges::input_range R>
    static auto GetRandomOrDefault(R&& enumerable) {
        return engine::RandomElementOrDefault(std::forward<R>(enumerable));
    }

    /// One element chosen with the given weights (weight i belongs to element i).
    template <std::ranges::input_range R, std::ranges::input_range W>
    static auto GetRandomWithProbabilities(R&& enumerable, W&& probabilities) {
        auto picks =
            GetRandomWithProbabilities(std::forward<R>(enumerable), std::forward<W>(probabilities), 1, true);
        return *picks.begin();
    }

    /// `count` weighted picks made while the result is walked. Both sources are copied at the
    /// first step of each walk, as for the uniform picks. Each pick draws its own threshold over
    /// the weights still in play, so repeated picks are independent draws; without repeats a
    /// chosen element leaves both lists before the next pick.
    template <std::ranges::viewable_range R, std::ranges::viewable_range W>
    requires std::ranges::input_range<R> && std::ranges::input_range<W>
    static auto GetRandomWithProbabilities(R&& enumerable, W&& probabilities, int count,
                                           bool allowRepeating) {
        using T = std::ranges::range_value_t<R>;
        auto items = Keep(std::forward<R>(enumerable));
        auto weights = Keep(std::forward<W>(probabilities));
        return LazySequence<T>([items, weights, count, allowRepeating] {
            return WeightedPicks<T>(items, weights, count, allowRepeating);
        });
    }

    /// The position a weighted pick chooses for `threshold` in [0, total]: the first at which the
    /// threshold minus the running sum of weights is <= 0, else 0.
    template <std::ranges::input_range W>
    static std::int32_t PickWeightedPosition(W&& weights, float threshold) {
        return AggregateFirst(
            std::forward<W>(weights), [](float remainder, float weight) { return remainder - weight; },
            [](float remainder) { return remainder <= 0.f; }, threshold);
    }

    /// The position at which the running aggregate first satisfies `until`, else 0.
    template <std::ranges::input_range R, class Aggregate, class Until, class Acc>
    static std::int32_t AggregateFirst(R&& enumerable, Aggregate aggregate, Until until, Acc initial) {
        Acc acc = std::move(initial);
        std::int32_t position = 0;
        for (auto&& element : enumerable) {
            acc = aggregate(std::move(acc), element);
            if (until(acc)) return position;
            ++position;
        }
        return 0;
    }

// g++ 12 reports the guarded access below as out of bounds when it inlines a constant
// out-of-range index (a known false positive of -Warray-bounds).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    /// Removes and returns the element at `index`; the default, list untouched, when out of range.
    template <class T>
    static T GetAndRemove(std::vector<T>& list, int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return T{};
        const auto position = list.begin() + index;
        T element = std::move(*position);
        list.erase(position);
        return element;
    }
#pragma GCC diagnostic pop

    /// Removes and returns the first element equal to `item`; the default when there is none.
    template <class T, class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, int>) &&
        std::equality_comparable_with<const T&, const U&> static T
        GetAndRemove(std::vector<T>& list, const U& item) {
        int index = -1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == item) {
                index = static_cast<int>(i);
                break;
            }
        }
        return GetAndRemove(list, index);
    }

    /// Sets `dict[key]` to `val`, adding the key if needed.
    template <class Map, class K, class V>
    static void AddOrUpdate(Map& dict, const K& key, V&& val) {
        bool newKey = false;
        AddOrUpdate(dict, key, std::forward<V>(val), newKey);
    }

    /// Sets `dict[key]` to `val`; `newKey` tells whether the key was added.
    template <class Map, class K, class V>
    static void AddOrUpdate(Map& dict, const K& key, V&& val, bool& newKey) {
        auto it = dict.find(key);
        newKey = it == dict.end();
        if (newKey) {
            dict.emplace(key, std::forward<V>(val));
        } else {
            it->second = std::forward<V>(val);
        }
    }

    /// `dict[key]` when present, else `def`.
    template <class Map, class K>
    static typename Map::mapped_type GetOrDefault(const Map& dict, const K& key,
                                                  typename Map::mapped_type def) {
        const auto it = dict.find(key);
        return it == dict.end() ? std::move(def) : it->second;
    }

    /// Calls `action` on each element in order; an empty `action` still walks the sequence.
    template <std::ranges::input_range R, class Action>
    static void ForEach(R&& enumerable, const Action& action) {
        for (auto&& element : enumerable) {
            if constexpr (detail::IsNullableCallable<Action>::value) {
                if (!action) continue;
            }
            action(element);
        }
    }

  private:
    template <class R>
    static std::vector<std::ranges::range_value_t<R>> ToList(R&& enumerable) {
        std::vector<std::ranges::range_value_t<R>> list;
        for (auto&& element : enumerable)
            list.push_back(element);
        return list;
    }

    /// A source as a lazy result holds it until a walk copies it: a reference to a container, the
    /// temporary itself, or a copy of a view; shared so that the result stays copyable.
    template <class R>
    static auto Keep(R&& enumerable) {
        // Not std::views::all: Debian's clang 14 cannot instantiate libstdc++'s views.
        using Source = std::remove_cvref_t<R>;
        if constexpr (std::is_lvalue_reference_v<R> && !std::ranges::view<Source>)
            return std::shared_ptr<std::remove_reference_t<R>>(&enumerable, [](auto*) {});
        else
            return std::make_shared<Source>(std::forward<R>(enumerable));
    }

    template <class T, class Source>
    static Generator<T> UniformPicks(std::shared_ptr<Source> source, int count, bool allowRepeating) {
        std::vector<T> list = ToList(*source);
        if (static_cast<int>(list.size()) < count) throw engine::InvalidOperationError();
        for (int i = 0; i < count; ++i) {
            const int index = engine::Random::Range(0, static_cast<int>(list.size()));
            co_yield list.at(static_cast<std::size_t>(index));
            if (!allowRepeating) list.erase(list.begin() + index);
        }
    }

    template <class T, class Items, class Weights>
    static Generator<T> WeightedPicks(std::shared_ptr<Items> itemSource,
                                      std::shared_ptr<Weights> weightSource, int count, bool allowRepeating) {
        std::vector<T> items = ToList(*itemSource);
        std::vector<float> weights;
        for (auto&& w : *weightSource)
            weights.push_back(static_cast<float>(w));
        for (int i = 0; i < count; ++i) {
            const float total = std::accumulate(weights.begin(), weights.end(), 0.f);
            const float threshold = engine::Random::Range(0.f, total);
            const auto position = static_cast<std::size_t>(PickWeightedPosition(weights, threshold));
            co_yield items.at(position);
            if (!allowRepeating) {
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
                if (position < weights.size())
                    weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(position));
            }
        }
    }
};

}  // namespace quillo::objectessentials::extensions
