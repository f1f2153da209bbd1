#pragma once
// One simulated advertising network: its behaviour settings, its own random source, whether the
// player agreed to personalised adverts, and the worker its deliveries run on (network_worker.h).
//
// Every result (an initialisation, a load, a show failure, a reward, a close) is a delivery:
// scheduled on the main thread (or from a handler the network is running) for a due point of the
// game clock, prepared by the network's worker as soon as it can be (the round trip), and raised
// there when the main thread's pump reaches its due point; the worker is a thread, or the main
// thread itself in an engine without threads (EngineConfig::singleThreaded: a browser). The
// pump hands the deliveries over one at a time in (due time, scheduling order) and waits until
// each has been raised, so handlers run on the network's thread while the game waits: what they
// post to the main thread is posted in the same order on every run, however the threads are timed.
//
// The game clock here is the unscaled engine time: a network answers while the game is paused
// under an advert, as a phone's would. The round trip of the work step costs wall time only when
// the engine runs on the wall clock; on a virtual clock it costs none, so a headless run does not
// wait on the network's thread for time that models nothing. Either way the work runs on the
// network's thread in the same order, so what is delivered, and when, is the same. Without threads
// the round trip costs no wall time either: it would stop the game.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "simulated/adnetworks/ad_network_settings.h"
#include "simulated/adnetworks/ad_types.h"
#include "simulated/adnetworks/network_worker.h"
#include "simulated/adnetworks/sdk_random.h"

namespace adnetworks {

class AdNetworks;

class AdNetwork {
  public:
    enum class InitState { NotStarted, Starting, Ready, Failed };

    /// What one delivery does: `work` on the network's thread as soon as it can (may be empty),
    /// `raise` there once due, then `report` on the main thread.
    struct Delivery {
        std::function<void()> work;
        std::function<void()> raise;
        std::optional<AdvertReport> report;
    };
    /// Due point of the earliest scheduled delivery.
    struct Due {
        double time = 0.0;
        std::uint64_t sequence = 0;
    };
    /// What the main thread learns from one delivery.
    struct Delivered {
        std::uint64_t sequence = 0;  ///< The delivery's place in the order of scheduling.
        std::optional<AdvertReport> report;
        std::string error;  ///< What a handler threw, empty when none did.
    };

    /// `id` is "admob" or "nexa"; `displayName` what the creative shows.
    AdNetwork(AdNetworks& owner, std::string id, std::string displayName, const AdNetworkBehaviour& behaviour,
              std::uint64_t seed);
    /// Stops the worker; deliveries not raised yet are dropped (their tasks abandoned).
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    const std::string& id() const { return id_; }
    const std::string& displayName() const { return displayName_; }
    const AdNetworkBehaviour& behaviour() const { return behaviour_; }
    /// Wall-clock milliseconds the work step of one request spends: the behaviour's
    /// `workMilliseconds` when the engine that made this network runs on the wall clock, else none
    /// (see AdNetworkBehaviour).
    int roundTripMilliseconds() const { return roundTripMilliseconds_; }
    /// Spends one round trip of `milliseconds` on the calling thread (the worker's).
    static void SimulateRoundTrip(int milliseconds);
    AdNetworks& owner() const { return owner_; }

    /// Whether the adverts fetched from now on are personalised (true until told otherwise).
    void SetPersonalised(bool personalised);
    bool personalised() const;

    /// Starts initialising (the first call draws whether it fails; later ones learn the same
    /// outcome); `done` runs on the network's thread with the failure, or none on success.
    void Initialize(std::function<void(const std::optional<AdFailure>&)> done);
    InitState initState() const;

    /// The result of a load requested now: its latency, seconds, and its failure, if any.
    struct LoadOutcome {
        double latency = 0.0;
        std::optional<AdFailure> failure;
        bool personalised = true;
    };
    LoadOutcome DrawLoad();
    /// Whether showing a loaded advert fails this time.
    bool DrawShowFailure();
    /// The next creative's serial number (network's thread, in request order).
    std::uint64_t NextSerial();

    /// Queues `delivery`, due `delay` seconds of game clock from now.
    void Schedule(double delay, Delivery delivery);

    // The main thread's pump (AdNetworks).

    /// The earliest scheduled delivery scheduled before `sequenceLimit`, if any.
    std::optional<Due> EarliestDue(std::uint64_t sequenceLimit) const;
    /// Hands the earliest delivery to the worker and waits until it has been raised.
    Delivered DeliverEarliest(double now);
    /// Hands the delivery scheduled as `sequence` over, whatever its due point, and waits until it
    /// has been raised; nothing when no such delivery waits.
    std::optional<Delivered> DeliverSequence(std::uint64_t sequence, double now);
    /// Deliveries scheduled and not yet raised.
    std::size_t pendingCount() const;
    /// Whether the calling thread is the one this network's worker runs on.
    bool OnNetworkThread() const { return worker_->OnWorkerThread(); }

  private:
    struct Job : WorkerJob {
        double due = 0.0;
        std::uint64_t sequence = 0;
        std::optional<AdvertReport> report;
    };

    /// Hands `job` (taken out of the schedule) to the worker; callers hold `lock`, which is
    /// released for the raise (its handlers schedule).
    Delivered Deliver(const std::shared_ptr<Job>& job, double now, std::unique_lock<std::mutex>& lock);
    double Now() const;

    AdNetworks& owner_;
    const std::string id_;
    const std::string displayName_;
    const AdNetworkBehaviour behaviour_;
    const std::thread::id mainThread_;
    const int roundTripMilliseconds_;

    mutable std::mutex mutex_;
    SdkRandom random_;
    bool personalised_ = true;
    InitState initState_ = InitState::NotStarted;
    bool initFails_ = false;
    std::uint64_t serial_ = 0;
    double pumpTime_ = 0.0;  ///< The pump's clock, for deliveries scheduled by a raising handler.
    std::vector<std::shared_ptr<Job>> scheduled_;  ///< Not yet raised, in scheduling order.
    /// scheduled_.size(), written under the mutex: the pump asks every frame, and most frames
    /// nothing is scheduled, which this tells without taking the lock. Release on write, acquire
    /// on read, so a job scheduled by a handler the pump has waited for is seen.
    std::atomic<std::size_t> scheduledCount_{0};
    std::unique_ptr<NetworkWorker> worker_;
};

}  // namespace adnetworks
