// Events raise over a snapshot, skip listeners removed meanwhile, unsubscribe on scope exit, and
// only their owner raises them.
#include <gmock/gmock.h>

#include <functional>

#include "engine/core/event.h"

namespace {

// Owns one event and raises it on request, as a component raises its own events.
template <class... Args>
struct Owner {
    // The event names its owner as the first type argument, and that class alone may raise or
    // clear it. Other code goes through the methods below.
    engine::Event<Owner, Args...> event;
    void Raise(Args... args) { event.Raise(args...); }
    void RaiseCatching(const std::function<void(const char*)>& onError, Args... args) {
        event.RaiseCatching(onError, args...);
    }
};

// A call that is not accessible makes a concept false instead of stopping the build, so the rule
// about access can be tested with static_assert.
template <class E>
concept RaisableByAnyone = requires(E& e) {
    e.Raise();
};
template <class E>
concept ClearableByAnyone = requires(E& e) {
    e.Clear();
};
template <class E>
concept SubscribableByAnyone = requires(E& e) {
    e.Subscribe([] {});
};

TEST(EventTest, OnlyTheOwnerRaisesOrClearsAndAnyoneSubscribes) {
    using OwnedEvent = decltype(Owner<>::event);
    // This event takes no arguments, so the call in the concept has the right form and can only be
    // refused for lack of access.
    static_assert(!RaisableByAnyone<OwnedEvent>);
    static_assert(!ClearableByAnyone<OwnedEvent>);
    static_assert(SubscribableByAnyone<OwnedEvent>);
    Owner<> owner;
    int n = 0;
    auto s = owner.event.Subscribe([&] { ++n; });
    owner.Raise();
    EXPECT_EQ(n, 1);
}

TEST(EventTest, RaisesInSubscriptionOrderOverASnapshot) {
    Owner<int> owner;
    auto& event = owner.event;
    std::vector<std::string> calls;
    // Declared before the listeners that capture them by reference, because the first listener
    // assigns one and resets the other during a raise.
    engine::Subscription late;
    engine::Subscription second;
    auto first = event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        late = event.Subscribe([&](int) { calls.push_back("late"); });  // not called in this raise
        second.Reset();                                                 // skipped in this raise
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });
    auto third = event.Subscribe([&](int v) { calls.push_back("third " + std::to_string(v)); });
    owner.Raise(7);
    EXPECT_THAT(calls, testing::ElementsAre("first 7", "third 7"));
    calls.clear();
    first.Reset();
    owner.Raise(8);
    // The late listener joined during the first raise, after third, so it is called last now. Both
    // first and second are gone.
    EXPECT_THAT(calls, testing::ElementsAre("third 8", "late"));
}

TEST(EventTest, SubscriptionUnsubscribesWhenDestroyedAndMayOutliveTheEvent) {
    engine::Subscription survivor;
    {
        Owner<> owner;
        auto& event = owner.event;
        int n = 0;
        {
            auto s = event.Subscribe([&] { ++n; });
            owner.Raise();
        }
        owner.Raise();
        EXPECT_EQ(n, 1);
        survivor = event.Subscribe([] {});
        // Only survivor is left: the subscription in the inner scope removed itself when it was
        // destroyed.
        EXPECT_EQ(event.ListenerCount(), 1);
    }
    survivor.Reset();  // the event is gone; nothing to touch
    EXPECT_FALSE(survivor.active());
}

TEST(EventTest, AThrowingListenerStopsRaiseButNotRaiseCatching) {
    Owner<> owner;
    auto& event = owner.event;
    int after = 0;
    auto a = event.Subscribe([] { throw std::runtime_error("x"); });
    auto b = event.Subscribe([&] { ++after; });
    // The exception leaves Raise at once, so the listener after the throwing one is not reached.
    EXPECT_THROW(owner.Raise(), std::runtime_error);
    EXPECT_EQ(after, 0);
    int errors = 0;
    // Here the error goes to the handler and the raise carries on, so the second listener gets its
    // call.
    owner.RaiseCatching([&](const char*) { ++errors; });
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(after, 1);
}

}  // namespace
