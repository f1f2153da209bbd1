/*
 * Checks how a binder files callbacks under an owner object or a text id and runs them with a
 * payload when raised. The fixture's callbacks append a label and the payload to one shared list,
 * so a test can read back which entries ran and in what order. Other cases pin down refused second
 * bindings, removal, and what ends a raise partway through.
 */
#include "objectessentials/binder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/object.h"

namespace {

using quillo::objectessentials::Binder;

class BinderTest : public ::testing::Test {
  protected:
    engine::Object owner{"O"};
    engine::Object other{"P"};
    Binder<int> binder;
    std::vector<std::string> calls;

    // The callback holds the fixture by pointer and the label by value, so it must not be called
    // after the fixture is gone. Record("A") raised with 7 appends "A7".
    std::function<void(int)> Record(std::string name) {
        return [this, name](int v) { calls.push_back(name + std::to_string(v)); };
    }
};

TEST_F(BinderTest, RaisesEveryEntryInBindingOrderWithThePayload) {
    binder.Bind(Record("A"), &owner);
    binder.Bind(Record("B"), &other);
    binder.Bind(Record("C"), "x");
    // An entry with an empty callback can be bound, and the raise has to pass over it instead of
    // calling it.
    binder.Bind(nullptr, "no-callback");
    binder.Raised(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"A7", "B7", "C7"}));
}

TEST_F(BinderTest, RefusesASecondBindingForTheSameOwnerOrId) {
    struct Case {
        const char* name;
        std::function<void(Binder<int>&, engine::Object&)> first;
        std::function<void(Binder<int>&, engine::Object&)> second;
    };
    const auto noop = [](int) {};
    // The last two rows mix the kinds of key: a null owner is refused once an id entry exists, and
    // an absent id is refused once an owner entry exists.
    const Case cases[] = {
        {"same owner", [&](auto& b, auto& o) { b.Bind(noop, &o); },
         [&](auto& b, auto& o) { b.Bind(noop, &o); }},
        {"same id", [&](auto& b, auto&) { b.Bind(noop, "x"); }, [&](auto& b, auto&) { b.Bind(noop, "x"); }},
        {"no owner after an id", [&](auto& b, auto&) { b.Bind(noop, "x"); },
         [&](auto& b, auto&) { b.Bind(noop, nullptr); }},
        {"no id after an owner", [&](auto& b, auto& o) { b.Bind(noop, &o); },
         [&](auto& b, auto&) { b.Bind(noop, std::nullopt); }},
    };
    for (const auto& c : cases) {
        // A new binder per row keeps the entry that survives one row from clashing with the next.
        Binder<int> fresh;
        c.first(fresh, owner);
        EXPECT_THROW(c.second(fresh, owner), engine::InvalidOperationError) << c.name;
        EXPECT_EQ(fresh.Count(), 1) << c.name;
    }
}

TEST_F(BinderTest, UnBindRemovesOnlyTheMatchingEntriesAndKeepsTheOrder) {
    binder.Bind(Record("A"), &owner);
    binder.Bind(Record("B"), "x");
    binder.Bind(Record("C"), &other);
    engine::Object stranger{"S"};
    // Unbinding an owner or id that was never bound changes nothing, so all three entries remain.
    binder.UnBind(&stranger);
    binder.UnBind(std::optional<std::string>("nothing"));
    EXPECT_EQ(binder.Count(), 3);

    binder.UnBind(&owner);
    EXPECT_FALSE(binder.HasBinding(&owner));
    EXPECT_TRUE(binder.HasBinding(&other));
    EXPECT_TRUE(binder.HasBinding(std::optional<std::string>("x")));
    binder.Raised(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"B1", "C1"}));

    binder.UnBind(std::optional<std::string>("x"));
    EXPECT_EQ(binder.Count(), 1);
    binder.Clear();
    EXPECT_EQ(binder.Count(), 0);
}

TEST_F(BinderTest, ClearEmptyDropsEntriesWithNeitherOwnerNorId) {
    binder.Bind(Record("A"), &owner);
    binder.Bind(Record("B"), "x");
    binder.Bind(Record("E"), "");
    binder.ClearEmpty();
    binder.Raised(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"A2", "B2"}));

    // Here the entry to drop was bound with a null owner; the one with a real owner stays, taking
    // the count from 2 to 1.
    Binder<int> ownerless;
    ownerless.Bind(Record("N"), nullptr);
    ownerless.Bind(Record("A"), &owner);
    ownerless.ClearEmpty();
    EXPECT_EQ(ownerless.Count(), 1);
    EXPECT_TRUE(ownerless.HasBinding(&owner));
}

TEST_F(BinderTest, AHandlerThatChangesTheRaisingBinderStopsTheRaise) {
    struct Case {
        const char* name;
        std::function<void(Binder<int>&)> change;
    };
    const Case cases[] = {
        {"bind", [](Binder<int>& b) { b.Bind([](int) {}, "late"); }},
        {"unbind", [](Binder<int>& b) { b.UnBind(std::optional<std::string>("last")); }},
        {"clear", [](Binder<int>& b) { b.Clear(); }},
    };
    for (const auto& c : cases) {
        Binder<int> raising;
        std::vector<std::string> seen;
        // The changing handler is bound first so that "last" is still due when the change happens.
        // The raise then throws before reaching it.
        raising.Bind(
            [&](int) {
                seen.push_back("changer");
                c.change(raising);
            },
            &owner);
        raising.Bind([&](int) { seen.push_back("last"); }, "last");
        EXPECT_THROW(raising.Raised(0), engine::InvalidOperationError) << c.name;
        EXPECT_EQ(seen, (std::vector<std::string>{"changer"})) << c.name;
    }

    // A refused bind changes nothing, so the raise goes on.
    Binder<int> refusing;
    int lastCalls = 0;
    // The refused bind's exception is caught by EXPECT_THROW inside the handler, so it doesn't
    // leave Raised, and the second entry still runs.
    refusing.Bind(
        [&](int) { EXPECT_THROW(refusing.Bind([](int) {}, &owner), engine::InvalidOperationError); }, &owner);
    refusing.Bind([&](int) { ++lastCalls; }, "last");
    refusing.Raised(0);
    EXPECT_EQ(lastCalls, 1);
}

TEST_F(BinderTest, AFailingHandlerStopsTheRaise) {
    // The throwing handler is bound first; an empty call list then shows that the exception left
    // Raised before B had its turn.
    binder.Bind([](int) { throw std::runtime_error("boom"); }, &owner);
    binder.Bind(Record("B"), &other);
    EXPECT_THROW(binder.Raised(3), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

TEST_F(BinderTest, TwoAndThreeValueBindersPassEveryValue) {
    Binder<int, std::string> two;
    Binder<int, float, bool> three;
    std::string seen;
    two.Bind([&](int a, std::string b) { seen += std::to_string(a) + b; }, &owner);
    // Adding the int and the float, 2 + 3, gives "5", and true gives "t", so one string shows that
    // each value arrived in its place.
    three.Bind(
        [&](int a, float b, bool c) { seen += std::to_string(a + static_cast<int>(b)) + (c ? "t" : "f"); },
        "x");
    two.Raised(1, "one");
    three.Raised(2, 3.f, true);
    EXPECT_EQ(seen, "1one5t");
}

}  // namespace
