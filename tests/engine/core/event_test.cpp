// Events raise over a snapshot, skip listeners removed meanwhile, and unsubscribe on scope exit.
#include <gmock/gmock.h>

#include "engine/core/event.h"

namespace {

TEST(EventTest, RaisesInSubscriptionOrderOverASnapshot) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    engine::Subscription late;
    engine::Subscription second;
    auto first = event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        late = event.Subscribe([&](int) { calls.push_back("late"); });  // not called in this raise
        second.Reset();                                                 // skipped in this raise
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });
    auto third = event.Subscribe([&](int v) { calls.push_back("third " + std::to_string(v)); });
    event.Raise(7);
    EXPECT_THAT(calls, testing::ElementsAre("first 7", "third 7"));
    calls.clear();
    first.Reset();
    event.Raise(8);
    EXPECT_THAT(calls, testing::ElementsAre("third 8", "late"));
}

TEST(EventTest, SubscriptionUnsubscribesWhenDestroyedAndMayOutliveTheEvent) {
    engine::Subscription survivor;
    {
        engine::Event<> event;
        int n = 0;
        {
            auto s = event.Subscribe([&] { ++n; });
            event.Raise();
        }
        event.Raise();
        EXPECT_EQ(n, 1);
        survivor = event.Subscribe([] {});
        EXPECT_EQ(event.ListenerCount(), 1);
    }
    survivor.Reset();  // the event is gone; nothing to touch
    EXPECT_FALSE(survivor.active());
}

TEST(EventTest, AThrowingListenerStopsRaiseButNotRaiseCatching) {
    engine::Event<> event;
    int after = 0;
    auto a = event.Subscribe([] { throw std::runtime_error("x"); });
    auto b = event.Subscribe([&] { ++after; });
    EXPECT_THROW(event.Raise(), std::runtime_error);
    EXPECT_EQ(after, 0);
    int errors = 0;
    event.RaiseCatching([&](const char*) { ++errors; });
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(after, 1);
}

}  // namespace
