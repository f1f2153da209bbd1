/*
 * Pins down helpers for collections: weighted and uniform random picks, removal that returns the
 * element, map updates and ordered walks. Calls that pick several elements return lazy sequences,
 * which draw numbers and read their sources only when walked, so the tests compare state before
 * and after a walk. Walk drains a sequence into a vector, and Count is a source that tallies its
 * own walks. The engine's random generator is shared state, reseeded before each test.
 */
#include "objectessentials/linq_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/random.h"

namespace {

using quillo::objectessentials::extensions::LinqExtensions;

class LinqExtensionsTest : public ::testing::Test {
  protected:
    // A fixed seed makes the draws repeatable and keeps one test's draws from shifting those of
    // the next.
    void SetUp() override { engine::Random::InitState(2024); }
};

/// 1, 2, 3, counting the walks that started.
quillo::objectessentials::extensions::Generator<int> Count(int& walks) {
    // Runs once per walk, not once per element. The coroutine keeps the reference, so the caller's
    // counter has to outlive the walk.
    ++walks;
    for (int i = 1; i <= 3; ++i)
        co_yield i;
}

// Copies a whole sequence into a vector of plain values. The begin() inside decltype is never
// evaluated, so working out the element type doesn't start a walk; only the loop does.
template <class Seq>
auto Walk(const Seq& sequence) {
    std::vector<std::decay_t<decltype(*sequence.begin())>> out;
    for (const auto& e : sequence)
        out.push_back(e);
    return out;
}

TEST_F(LinqExtensionsTest, WeightedPositionIsTheFirstWhereTheThresholdIsUsedUp) {
    struct Case {
        std::vector<float> weights;
        float threshold;
        int position;
    };
    // The weights are subtracted from the threshold in turn, and the first position where the
    // remainder is zero or less wins. For weights 2, 2, 2 and threshold 3 the remainders are 1 and
    // -1, so the answer is 1.
    const Case cases[] = {
        {{1, 0, 3}, 2.5f, 2},    // remainders 1.5, 1.5, -1.5
        {{0, 5}, 0.f, 0},        // zero threshold takes the first even at weight 0
        {{1, 0, 3}, 1.f, 0},     // used up exactly by the first weight
        {{1, 0, 3}, 4.f, 2},     // the whole total
        {{1, 0, 3}, 4.001f, 0},  // never used up: the first element
        {{2, 2, 2}, 3.f, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinqExtensions::PickWeightedPosition(c.weights, c.threshold), c.position)
            << "threshold " << c.threshold;
    }
}

TEST_F(LinqExtensionsTest, AggregateFirstReportsThePositionOrZero) {
    const std::vector<int> values{1, 2, 3};
    const auto sum = [](int acc, int v) { return acc + v; };
    // The running sums are 1, 3 and 6, so "at least 3" first holds at position 1. A predicate that
    // never holds and an empty list give 0 as well, so a caller can't tell them from a match at
    // the first element.
    EXPECT_EQ(LinqExtensions::AggregateFirst(
                  values, sum, [](int s) { return s >= 3; }, 0),
              1);
    EXPECT_EQ(LinqExtensions::AggregateFirst(
                  values, sum, [](int s) { return s >= 1; }, 0),
              0);
    EXPECT_EQ(LinqExtensions::AggregateFirst(
                  values, sum, [](int s) { return s >= 100; }, 0),
              0);
    EXPECT_EQ(LinqExtensions::AggregateFirst(
                  std::vector<int>{}, sum, [](int) { return true; }, 0),
              0);
}

TEST_F(LinqExtensionsTest, GetAndRemoveByIndexOrItem) {
    struct Case {
        int index;
        int result;
        std::vector<int> left;
    };
    // An index below zero, equal to the size or beyond it returns 0 and leaves the list alone.
    // Since 0 could also be an element, the result alone doesn't prove a removal.
    const Case cases[] = {
        {5, 0, {10, 20, 30}}, {3, 0, {10, 20, 30}}, {-1, 0, {10, 20, 30}},
        {0, 10, {20, 30}},    {2, 30, {10, 20}},
    };
    for (const auto& c : cases) {
        // Rebuilt for each row, because a successful call shortens the list.
        std::vector<int> list{10, 20, 30};
        EXPECT_EQ(LinqExtensions::GetAndRemove(list, c.index), c.result) << "index " << c.index;
        EXPECT_EQ(list, c.left) << "index " << c.index;
    }

    std::vector<std::string> names{"a", "b", "a"};
    // Removing by item takes out the first equal element only, so the second "a" stays.
    EXPECT_EQ(LinqExtensions::GetAndRemove(names, std::string("a")), "a");
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(LinqExtensions::GetAndRemove(names, std::string("z")), "");
    EXPECT_EQ(names.size(), 2u);

    int a = 1, b = 2;
    std::vector<int*> pointers{&a, &b};
    // For a list of pointers, a pointer argument means the item and an int means the index; index
    // 7 is out of range and gives null.
    EXPECT_EQ(LinqExtensions::GetAndRemove(pointers, &b), &b);
    EXPECT_EQ(LinqExtensions::GetAndRemove(pointers, 7), nullptr);
    EXPECT_EQ(pointers, (std::vector<int*>{&a}));
}

TEST_F(LinqExtensionsTest, AddOrUpdateAndGetOrDefault) {
    std::map<std::string, int> dict{{"a", 1}};
    // Starts as true so that the first check proves that the call writes false for a key already
    // present.
    bool newKey = true;
    LinqExtensions::AddOrUpdate(dict, std::string("a"), 5, newKey);
    EXPECT_FALSE(newKey);
    EXPECT_EQ(dict.at("a"), 5);
    LinqExtensions::AddOrUpdate(dict, std::string("b"), 7, newKey);
    EXPECT_TRUE(newKey);
    EXPECT_EQ(dict.at("b"), 7);

    std::unordered_map<int, std::string> names;
    LinqExtensions::AddOrUpdate(names, 3, std::string("three"));
    EXPECT_EQ(LinqExtensions::GetOrDefault(names, 3, "none"), "three");
    EXPECT_EQ(LinqExtensions::GetOrDefault(names, 4, "none"), "none");
}

TEST_F(LinqExtensionsTest, UniformPicksAndTheirFailures) {
    const std::vector<int> list{4, 5, 6};
    int index = -1;
    // The position comes back through the second argument and has to belong to the element
    // returned.
    const int picked = LinqExtensions::GetRandom(list, index);
    // ASSERT ends the test on a bad position before it's used to index the list.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 3);
    EXPECT_EQ(picked, list[static_cast<std::size_t>(index)]);

    // An empty list makes GetRandom throw, while the OrDefault form returns a zero value, which is
    // null for pointers.
    EXPECT_THROW(LinqExtensions::GetRandom(std::vector<int>{}), std::out_of_range);
    EXPECT_EQ(LinqExtensions::GetRandomOrDefault(std::vector<int>{}), 0);
    EXPECT_EQ(LinqExtensions::GetRandomOrDefault(std::vector<const char*>{}), nullptr);
    EXPECT_EQ(LinqExtensions::GetRandomOrDefault(std::vector<int>{9}), 9);
}

TEST_F(LinqExtensionsTest, RepeatedPicksAreLazyAndFreshOnEveryWalk) {
    const std::vector<int> list{1, 2, 3};
    // Three picks without repeats from three elements must be a reordering of the list, so sorting
    // them gives the list back.
    auto once = LinqExtensions::GetRandom(list, 3, false);
    auto picks = Walk(once);
    std::sort(picks.begin(), picks.end());
    EXPECT_EQ(picks, list);

    // Asking for more than there is fails only when the walk starts, repeats or not.
    for (const bool repeating : {true, false}) {
        auto tooMany = LinqExtensions::GetRandom(list, 4, repeating);
        EXPECT_THROW(tooMany.begin(), engine::InvalidOperationError);
    }

    // Nothing is drawn before the walk: the draws after making the sequence are unchanged.
    engine::Random::InitState(7);
    const int expected = engine::Random::Range(0, 1000);
    // Reseeding with the same number replays the same draws, so the next Range matches only if
    // making the sequence drew nothing.
    engine::Random::InitState(7);
    auto lazy = LinqExtensions::GetRandom(list, 2, true);
    EXPECT_EQ(engine::Random::Range(0, 1000), expected);

    std::vector<int> ten(10);
    std::iota(ten.begin(), ten.end(), 0);
    const auto shuffled = LinqExtensions::GetRandom(ten, 10, false);
    const auto first = Walk(shuffled);
    const auto second = Walk(shuffled);
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), ten.begin()));
    EXPECT_TRUE(std::is_permutation(second.begin(), second.end(), ten.begin()));
    // Each walk goes on drawing from the shared generator. Two random orders of ten elements agree
    // once in 3,628,800 cases, and the seed set above makes the outcome repeatable.
    EXPECT_NE(first, second);
}

TEST_F(LinqExtensionsTest, RepeatedPicksCopyTheirSourcesAtTheFirstStepOfEachWalk) {
    // A change to the source after the call is seen by the walk.
    std::vector<int> list{1, 2};
    // Three picks are asked of a list that still holds two. The walk succeeds only because it
    // reads the list after the third element has been added.
    const auto uniform = LinqExtensions::GetRandom(list, 3, false);
    std::vector<std::string> names{"a"};
    std::vector<float> weights{1.f};
    const auto weighted = LinqExtensions::GetRandomWithProbabilities(names, weights, 2, false);
    list.push_back(3);
    names = {"x", "y"};
    weights = {0.f, 1.f};
    auto picks = Walk(uniform);
    std::sort(picks.begin(), picks.end());
    EXPECT_EQ(picks, (std::vector<int>{1, 2, 3}));
    // With weights now 0 and 1, "y" takes the first pick, which leaves only "x" for the second.
    EXPECT_EQ(Walk(weighted), (std::vector<std::string>{"y", "x"}));

    // A lazy source is not walked by the call, only by each walk of the result.
    int sourceWalks = 0;
    const auto counted = quillo::objectessentials::extensions::LazySequence<int>(
        [&sourceWalks]() -> quillo::objectessentials::extensions::Generator<int> {
            return Count(sourceWalks);
        });
    const auto lazy = LinqExtensions::GetRandom(counted, 2, true);
    // The same source serves as both items and weights, so one walk of the result walks it twice
    // and the count goes from 1 to 3.
    const auto lazyWeighted = LinqExtensions::GetRandomWithProbabilities(counted, counted, 1, true);
    EXPECT_EQ(sourceWalks, 0);
    Walk(lazy);
    EXPECT_EQ(sourceWalks, 1);
    Walk(lazyWeighted);
    EXPECT_EQ(sourceWalks, 3);
}

TEST_F(LinqExtensionsTest, WeightedPicksFollowTheWeights) {
    const std::vector<std::string> items{"a", "b", "c"};
    // One draw could give "b" by luck; fifty in a row show that the weights decide.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(LinqExtensions::GetRandomWithProbabilities(items, std::vector<float>{0, 1, 0}), "b");
    }

    auto distinct =
        Walk(LinqExtensions::GetRandomWithProbabilities(items, std::vector<float>{1, 1, 1}, 3, false));
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(distinct, items);

    // Each repeated pick draws its own threshold, so both halves of an even split turn up.
    const auto repeated = Walk(LinqExtensions::GetRandomWithProbabilities(
        std::vector<int>{0, 1}, std::vector<float>{1, 1}, 200, true));
    EXPECT_EQ(repeated.size(), 200u);
    const auto ones = std::count(repeated.begin(), repeated.end(), 1);
    // About 100 ones are expected, with a standard deviation near 7, so the limits of 60 and 140
    // lie more than five deviations away.
    EXPECT_GT(ones, 60);
    EXPECT_LT(ones, 140);

    EXPECT_THROW(LinqExtensions::GetRandomWithProbabilities(std::vector<int>{}, std::vector<float>{1.f}),
                 std::out_of_range);
}

TEST_F(LinqExtensionsTest, ForEachWalksInOrderAndToleratesAnEmptyAction) {
    std::vector<int> seen;
    LinqExtensions::ForEach(std::vector<int>{3, 1, 2}, [&seen](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));

    int walked = 0;
    // The source vector is a temporary that ends with this statement, while the walks come later,
    // so the test relies on the sequence holding the elements itself.
    const auto counting = LinqExtensions::GetRandom(std::vector<int>{1, 2}, 2, true);
    std::function<void(int)> none;
    // Calling an empty std::function throws std::bad_function_call, so ForEach must not call this
    // one.
    LinqExtensions::ForEach(counting, none);
    LinqExtensions::ForEach(counting, [&walked](int) { ++walked; });
    EXPECT_EQ(walked, 2);
}

}  // namespace
