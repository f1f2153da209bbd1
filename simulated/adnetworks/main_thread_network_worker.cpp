#include "simulated/adnetworks/main_thread_network_worker.h"

#include <algorithm>
#include <utility>

namespace adnetworks {

void MainThreadNetworkWorker::Prepare(std::shared_ptr<WorkerJob> job) {
    // Only queued: the caller holds its network's lock, which a work step takes too.
    toWork_.push_back(std::move(job));
}

void MainThreadNetworkWorker::Raise(std::shared_ptr<WorkerJob> job) {
    const auto it = std::find(toWork_.begin(), toWork_.end(), job);
    if (it != toWork_.end()) {
        // Everything queued up to this job, in order (a step may queue more behind it).
        std::vector<std::shared_ptr<WorkerJob>> due(toWork_.begin(), it + 1);
        toWork_.erase(toWork_.begin(), it + 1);
        for (const std::shared_ptr<WorkerJob>& queued : due) {
            if (queued->worked) continue;
            queued->worked = true;
            Run(*queued, queued->work);
        }
    }
    if (!job->worked) {
        job->worked = true;
        Run(*job, job->work);
    }
    Run(*job, job->raise);
}

void MainThreadNetworkWorker::Run(WorkerJob& job, const std::function<void()>& step) {
    ++running_;
    RunWorkerStep(job, step);
    --running_;
}

}  // namespace adnetworks
