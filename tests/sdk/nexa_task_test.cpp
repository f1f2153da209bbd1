// The Nexa network's asynchronous operations: the tasks complete after their events, fail with
// the network's errors, and a task that its network drops releases whoever waits for it.
#include <gmock/gmock.h>

#include "simulated/adnetworks/nexa_mediation_service.h"
#include "simulated/adnetworks/nexa_services.h"
#include "simulated/adnetworks/sdk_task.h"
#include "tests/sdk/sdk_fixture.h"

namespace {

namespace nexa = adnetworks::nexa;
using adnetworks::Task;

// Every test starts an operation on the Nexa network, holds its Task and runs frames until it
// completes, or, in the last test, drops the network before it can.
class NexaTaskTest : public sdk_test::SdkTest {
  protected:
    // GetResult throws when the operation failed, so an empty string stands for success.
    static std::string ErrorOf(const Task& task) {
        try {
            task.GetResult();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(NexaTaskTest, InitialisationCompletesOrFailsWithTheNetworksError) {
    struct Case {
        const char* override;
        const char* gameId;
        const char* error;
    };
    const Case cases[] = {
        {"nexa.init_fail=0", "game", ""},
        {"nexa.init_fail=1", "game",
         "InitializationFailedException: Internal error: the Nexa network could not start."},
        {"nexa.init_fail=0", "", "InitializationFailedException: No game id was given."},
    };
    for (const auto& c : cases) {
        RestartEngine();
        Install({c.override});
        nexa::InitializationOptions options;
        options.SetGameId(c.gameId);
        Task task = nexa::NexaServices::InitializeAsync(options);
        // The task is still pending right after the call; it completes while frames run.
        EXPECT_FALSE(task.IsCompleted());
        ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 600)) << c.override;
        // An empty expected text marks the case that should succeed: for "" the task must not be
        // faulted, for any other text it must be.
        EXPECT_EQ(task.IsFaulted(), *c.error != '\0') << c.override;
        EXPECT_EQ(ErrorOf(task), c.error) << c.override;
    }
}

TEST_F(NexaTaskTest, ALoadTaskCompletesAfterItsEventAndFailsWithTheLoadError) {
    for (const char* fill : {"fill=1", "fill=0"}) {
        RestartEngine();
        // The latency keeps the load running long enough to see the Loading state and to ask for a
        // second load meanwhile.
        Install({fill, "latency=0.2"});
        Initialize(networks().nexa());
        auto ad = nexa::MediationService::CreateInterstitialAd("unit");
        std::vector<std::string> order;
        std::mutex orderMutex;
        ad->OnLoaded += [&] {
            std::lock_guard lock(orderMutex);
            order.push_back("event");
        };
        // Both events record the same word, so one expected order serves the filled and the
        // unfilled case.
        ad->OnFailedLoad += [&](const nexa::LoadErrorEventArgs&) {
            std::lock_guard lock(orderMutex);
            order.push_back("event");
        };
        Task task = ad->LoadAsync();
        EXPECT_EQ(ad->adState(), nexa::AdState::Loading);
        task.OnCompleted([&] {
            // The lock keeps the list intact whichever thread runs a callback.
            std::lock_guard lock(orderMutex);
            order.push_back("task");
        });
        EXPECT_EQ(ad->LoadAsync().IsCompleted(), false) << "a running load is the task returned";
        ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 60));
        std::lock_guard lock(orderMutex);
        EXPECT_EQ(order, (std::vector<std::string>{"event", "task"})) << fill;
        const bool loaded = std::string(fill) == "fill=1";
        EXPECT_EQ(ad->adState(), loaded ? nexa::AdState::Loaded : nexa::AdState::Unloaded);
        EXPECT_EQ(ErrorOf(task), loaded ? "" : "LoadFailedException: No fill.");
    }
}

TEST_F(NexaTaskTest, ATaskItsNetworkNeverCompletesReleasesItsContinuation) {
    // A latency this long keeps the load pending until the engine is restarted.
    Install({"latency=100"});
    Initialize(networks().nexa());
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    {
        auto ad = nexa::MediationService::CreateRewardedAd("unit");
        Task task = ad->LoadAsync();
        // The lambda captures a copy of the pointer, so the int lives as long as the continuation
        // does.
        task.OnCompleted([held] {});
    }
    // The test gives up its own reference, and the local advert and task are already gone. From
    // here the watch tells only whether the continuation still exists.
    held.reset();
    EXPECT_FALSE(watch.expired()) << "the pending load keeps its continuation";
    RestartEngine();  // the network goes away with the load still pending
    // Expiry proves that the continuation was destroyed along with the network, though its task
    // never completed.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
