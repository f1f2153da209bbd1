/*
 * Draws a network's random outcomes and runs its queue of deliveries. Schedule stamps a job with a
 * sequence number and a due time, stores it in scheduled_ and gives its work step to the worker.
 * The main thread's pump then asks EarliestDue, and DeliverEarliest or DeliverSequence takes one
 * job out and passes it to Deliver, which has the worker raise it and copies back the report and
 * error. mutex_ guards the queue, the random source and the initialisation state, and is released
 * before a job is raised because handlers call back into these methods.
 */
#include "simulated/adnetworks/ad_network.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "engine/core/engine.h"
#include "simulated/adnetworks/ad_networks.h"

namespace adnetworks {

namespace {

int RoundTripMilliseconds(const AdNetworkBehaviour& behaviour) {
    const engine::Engine* engine = engine::Engine::Current();
    // Without threads the round trip would stop the one thread there is.
    if (engine && engine->config().singleThreaded) return 0;
    // Tested before the clock, so this flag wins over a virtual clock but not over singleThreaded.
    // With workMilliseconds at 2, a headless run gets 0, or 2 with the flag set; with no engine at
    // all the result is 2.
    if (behaviour.workOnVirtualClock) return behaviour.workMilliseconds;
    const bool virtualClock = engine && (engine->config().headless || engine->config().virtualClock);
    return virtualClock ? 0 : behaviour.workMilliseconds;
}

// Sequence numbers are unique, so this is a strict total order: at equal due times of 1.5,
// sequence 7 goes before 9.
bool Earlier(double aTime, std::uint64_t aSeq, double bTime, std::uint64_t bSeq) {
    return aTime < bTime || (aTime == bTime && aSeq < bSeq);
}

}  // namespace

AdNetwork::AdNetwork(AdNetworks& owner, std::string id, std::string displayName,
                     const AdNetworkBehaviour& behaviour, std::uint64_t seed)
    : owner_(owner),
      id_(std::move(id)),
      displayName_(std::move(displayName)),
      behaviour_(behaviour),
      mainThread_(std::this_thread::get_id()),
      roundTripMilliseconds_(RoundTripMilliseconds(behaviour)),
      random_(seed),
      worker_(MakeNetworkWorker()) {}

AdNetwork::~AdNetwork() {
    // The worker goes first: its steps lock mutex_ and touch the queue, while the clear below
    // takes no lock.
    worker_.reset();
    // What was never raised goes now, on this thread: abandoned tasks release their waiters.
    scheduled_.clear();
    scheduledCount_.store(0, std::memory_order_release);
}

void AdNetwork::SetPersonalised(bool personalised) {
    std::lock_guard lock(mutex_);
    personalised_ = personalised;
}

bool AdNetwork::personalised() const {
    std::lock_guard lock(mutex_);
    return personalised_;
}

AdNetwork::InitState AdNetwork::initState() const {
    std::lock_guard lock(mutex_);
    return initState_;
}

void AdNetwork::Initialize(std::function<void(const std::optional<AdFailure>&)> done) {
    double delay = 0.0;
    bool fails = false;
    {
        std::lock_guard lock(mutex_);
        // Only the first call draws, so repeated calls do not advance the random source and all
        // learn the same initFails_.
        if (initState_ == InitState::NotStarted) {
            initState_ = InitState::Starting;
            initFails_ = random_.Chance(behaviour_.initFailRate);
        }
        // A call made while starting waits a full initLatency of its own. Once the network is
        // ready or has failed the delay stays 0, but `done` still comes through the queue, not
        // from inside this call.
        if (initState_ == InitState::Starting) delay = behaviour_.initLatency;
        fails = initFails_;
    }
    Delivery delivery;
    delivery.work = [workMs = roundTripMilliseconds_] { SimulateRoundTrip(workMs); };
    delivery.raise = [this, fails, done = std::move(done)] {
        {
            // The lock ends with this block, before `done` runs: the mutex is not recursive, and
            // `done` may call DrawLoad or Schedule.
            std::lock_guard lock(mutex_);
            initState_ = fails ? InitState::Failed : InitState::Ready;
        }
        std::optional<AdFailure> failure;
        if (fails)
            failure = AdFailure{0, "Internal error: the " + displayName_ + " network could not start."};
        if (done) done(failure);
    };
    Schedule(delay, std::move(delivery));
}

void AdNetwork::SimulateRoundTrip(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

AdNetwork::LoadOutcome AdNetwork::DrawLoad() {
    std::lock_guard lock(mutex_);
    LoadOutcome outcome;
    // Latency first, then the fill: two draws for every load whatever its outcome, so one changed
    // rate does not shift every later latency.
    outcome.latency = random_.Range(behaviour_.minLoadLatency, behaviour_.maxLoadLatency);
    const bool filled = random_.Chance(behaviour_.fillRate);
    outcome.personalised = personalised_;
    // A network that is not ready reports failure 0 even when the fill draw succeeded; "No fill."
    // (3) is left for a ready network.
    if (initState_ != InitState::Ready) {
        outcome.failure =
            AdFailure{0, "Internal error: the " + displayName_ + " network is not initialised."};
    } else if (!filled) {
        outcome.failure = AdFailure{3, "No fill."};
    }
    return outcome;
}

bool AdNetwork::DrawShowFailure() {
    std::lock_guard lock(mutex_);
    return random_.Chance(behaviour_.showFailRate);
}

std::uint64_t AdNetwork::NextSerial() {
    std::lock_guard lock(mutex_);
    return ++serial_;
}

double AdNetwork::Now() const {
    // The worker's steps see the pump's clock, on whichever thread they run.
    if (std::this_thread::get_id() == mainThread_ && !worker_->OnWorkerThread())
        return engine::Engine::Get().timeState().unscaledTime;
    // The clock value of the last delivery handed to this network, so a handler raised at 10.0
    // that asks for a delay of 0.5 is due at 10.5, however long it has been running. Callers hold
    // mutex_, which guards pumpTime_.
    return pumpTime_;
}

void AdNetwork::Schedule(double delay, Delivery delivery) {
    auto job = std::make_shared<Job>();
    job->work = std::move(delivery.work);
    job->raise = std::move(delivery.raise);
    job->report = std::move(delivery.report);
    // The counter belongs to the owner, so sequences can be compared across both networks when due
    // times tie.
    job->sequence = owner_.NextSequence();
    std::lock_guard lock(mutex_);
    // A negative delay counts as 0, so nothing is scheduled into the past of Now().
    job->due = Now() + std::max(0.0, delay);
    scheduled_.push_back(job);
    scheduledCount_.store(scheduled_.size(), std::memory_order_release);
    // Under the lock: the work steps are queued in scheduling order.
    if (job->work) worker_->Prepare(job);
}

std::optional<AdNetwork::Due> AdNetwork::EarliestDue(std::uint64_t sequenceLimit) const {
    if (scheduledCount_.load(std::memory_order_acquire) == 0) return std::nullopt;
    std::lock_guard lock(mutex_);
    std::optional<Due> best;
    for (const auto& job : scheduled_) {
        // The limit is exclusive: with a limit of 8, sequences up to 7 are considered and 8 waits
        // for a later pump.
        if (job->sequence >= sequenceLimit) continue;
        if (!best || Earlier(job->due, job->sequence, best->time, best->sequence))
            best = Due{job->due, job->sequence};
    }
    return best;
}

// Checks neither the due point nor a sequence limit, so the caller asks EarliestDue first. What a
// raised handler schedules on its own network is due at `now` or later with a higher sequence, so
// it does not overtake a job already reported as due.
AdNetwork::Delivered AdNetwork::DeliverEarliest(double now) {
    std::unique_lock lock(mutex_);
    auto it = std::min_element(scheduled_.begin(), scheduled_.end(), [](const auto& a, const auto& b) {
        return Earlier(a->due, a->sequence, b->due, b->sequence);
    });
    // An empty queue gives sequence 0, which no job has because numbering starts at 1.
    if (it == scheduled_.end()) return {};
    // This copy keeps the job alive once the erase has removed the queue's pointer and invalidated
    // the iterator.
    std::shared_ptr<Job> job = *it;
    scheduled_.erase(it);
    scheduledCount_.store(scheduled_.size(), std::memory_order_release);
    return Deliver(job, now, lock);
}

std::optional<AdNetwork::Delivered> AdNetwork::DeliverSequence(std::uint64_t sequence, double now) {
    std::unique_lock lock(mutex_);
    auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                           [sequence](const auto& job) { return job->sequence == sequence; });
    if (it == scheduled_.end()) return std::nullopt;
    std::shared_ptr<Job> job = *it;
    scheduled_.erase(it);
    scheduledCount_.store(scheduled_.size(), std::memory_order_release);
    return Deliver(job, now, lock);
}

AdNetwork::Delivered AdNetwork::Deliver(const std::shared_ptr<Job>& job, double now,
                                        std::unique_lock<std::mutex>& lock) {
    // Set while the lock is still held and before the raise, because handlers scheduling from the
    // worker read it through Now().
    pumpTime_ = now;
    // Schedule locks the same mutex, so a handler that schedules would deadlock if this were still
    // held.
    lock.unlock();
    worker_->Raise(job);
    Delivered out;
    out.sequence = job->sequence;
    out.report = job->report;
    out.error = job->error;
    return out;
}

std::size_t AdNetwork::pendingCount() const {
    std::lock_guard lock(mutex_);
    return scheduled_.size();
}

}  // namespace adnetworks
