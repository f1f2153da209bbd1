#pragma once
// Where a simulated network's deliveries are prepared and raised. A delivery has two steps: its
// work (the request's round trip, which may take wall time) and its raise (the network's events).
// The worker runs each job's work once, as soon as it can and at the latest just before its
// raise; it raises a job only when the main thread's pump hands it over, and the pump waits until
// the raise is done. So handlers run in the pump's order, however the worker's steps are timed, and
// a worker that runs everything on the main thread, at the hand-over, delivers the same results in
// the same order.
#include <functional>
#include <memory>
#include <string>

namespace adnetworks {

/// One delivery's steps as a worker runs them.
struct WorkerJob {
    std::function<void()> work;   ///< May be empty.
    std::function<void()> raise;  ///< May be empty.
    bool worked = false;          ///< Written by the worker only.
    std::string error;            ///< What a step threw, empty when none did.
};

class NetworkWorker {
  public:
    /// Stops the worker; jobs it has not raised are dropped on the destroying thread.
    virtual ~NetworkWorker() = default;
    /// Queues `job`'s work step (from the main thread, or from a step the worker is running).
    virtual void Prepare(std::shared_ptr<WorkerJob> job) = 0;
    /// Hands `job` over: runs its work step unless it has run, then its raise step, and returns
    /// once both are done. Main thread only.
    virtual void Raise(std::shared_ptr<WorkerJob> job) = 0;
    /// Whether the calling thread is the one the worker runs its steps on.
    virtual bool OnWorkerThread() const = 0;
};

/// The worker for one network of the running engine: a thread of its own (ThreadedNetworkWorker),
/// or the main thread when the engine has no others (MainThreadNetworkWorker).
std::unique_ptr<NetworkWorker> MakeNetworkWorker();

/// Runs one step of `job`, keeping what it throws in `job.error`.
void RunWorkerStep(WorkerJob& job, const std::function<void()>& step);

}  // namespace adnetworks
