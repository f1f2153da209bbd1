#pragma once
// A network's worker on a thread of its own: work steps run there in the order they were queued,
// and a job handed over is raised there next (its work first, if it has not run yet) while the
// main thread waits.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "simulated/adnetworks/network_worker.h"

namespace adnetworks {

class ThreadedNetworkWorker : public NetworkWorker {
  public:
    /// Starts the thread.
    ThreadedNetworkWorker();
    /// Stops and joins the thread; work not yet run is dropped.
    ~ThreadedNetworkWorker() override;
    ThreadedNetworkWorker(const ThreadedNetworkWorker&) = delete;
    ThreadedNetworkWorker& operator=(const ThreadedNetworkWorker&) = delete;

    void Prepare(std::shared_ptr<WorkerJob> job) override;
    void Raise(std::shared_ptr<WorkerJob> job) override;
    bool OnWorkerThread() const override { return std::this_thread::get_id() == thread_.get_id(); }

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable raised_;
    std::vector<std::shared_ptr<WorkerJob>> toWork_;  ///< Not yet prepared, in the order queued.
    std::shared_ptr<WorkerJob> raising_;              ///< Handed over by the pump.
    bool done_ = false;                               ///< raising_ has been raised.
    bool stop_ = false;
    std::thread thread_;  ///< Last: started once everything it uses is there.
};

}  // namespace adnetworks
