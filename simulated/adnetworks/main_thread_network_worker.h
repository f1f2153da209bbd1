#pragma once
// A network's worker without a thread (an engine that has none to give, as in a browser): the
// work steps wait in the order they were queued and run on the main thread when a job is handed
// over, every one queued before it first, as the threaded worker would have run them by then; the
// job's raise follows at once. The same deliveries come out in the same order as with the thread.
#include <memory>
#include <vector>

#include "simulated/adnetworks/network_worker.h"

namespace adnetworks {

class MainThreadNetworkWorker : public NetworkWorker {
  public:
    MainThreadNetworkWorker() = default;
    /// Work not yet run is dropped.
    ~MainThreadNetworkWorker() override = default;
    MainThreadNetworkWorker(const MainThreadNetworkWorker&) = delete;
    MainThreadNetworkWorker& operator=(const MainThreadNetworkWorker&) = delete;

    void Prepare(std::shared_ptr<WorkerJob> job) override;
    void Raise(std::shared_ptr<WorkerJob> job) override;
    /// True while one of its steps runs.
    bool OnWorkerThread() const override { return running_ > 0; }

  private:
    void Run(WorkerJob& job, const std::function<void()>& step);

    std::vector<std::shared_ptr<WorkerJob>> toWork_;  ///< Not yet prepared, in the order queued.
    int running_ = 0;                                 ///< Steps under way (a raise may work others).
};

}  // namespace adnetworks
