/*
 * One mutex guards the queue, the handed-over job and both flags, and it is released while a job's
 * steps run. Prepare queues a job and returns, whereas Raise blocks its caller until Run has
 * finished the job's raise step or the worker is stopping.
 */
#include "simulated/adnetworks/threaded_network_worker.h"

#include <algorithm>
#include <utility>

namespace adnetworks {

ThreadedNetworkWorker::ThreadedNetworkWorker() : thread_([this] { Run(); }) {}

ThreadedNetworkWorker::~ThreadedNetworkWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    raised_.notify_all();
    if (thread_.joinable()) thread_.join();
    toWork_.clear();
    raising_.reset();
}

void ThreadedNetworkWorker::Prepare(std::shared_ptr<WorkerJob> job) {
    {
        std::lock_guard lock(mutex_);
        toWork_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void ThreadedNetworkWorker::Raise(std::shared_ptr<WorkerJob> job) {
    std::unique_lock lock(mutex_);
    raising_ = std::move(job);
    done_ = false;
    wake_.notify_all();
    raised_.wait(lock, [&] { return done_ || stop_; });
    raising_.reset();
}

void ThreadedNetworkWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Testing done_ keeps a job from being raised twice in the gap before Raise wakes up and
        // clears raising_.
        wake_.wait(lock, [&] { return stop_ || (raising_ && !done_) || !toWork_.empty(); });
        if (stop_) return;
        if (raising_ && !done_) {
            std::shared_ptr<WorkerJob> job = raising_;
            // The job may still be queued, and its work must not run again from there. With A, B,
            // C queued and B raised, B's work and raise run first, then the work of A and C.
            std::erase(toWork_, job);
            lock.unlock();
            if (!job->worked) {
                job->worked = true;
                RunWorkerStep(*job, job->work);
            }
            RunWorkerStep(*job, job->raise);
            lock.lock();
            done_ = true;
            raised_.notify_all();
            continue;
        }
        std::shared_ptr<WorkerJob> job = toWork_.front();
        toWork_.erase(toWork_.begin());
        lock.unlock();
        job->worked = true;
        RunWorkerStep(*job, job->work);
        lock.lock();
    }
}

}  // namespace adnetworks
