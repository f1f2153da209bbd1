#include "simulated/adnetworks/network_worker.h"

#include <exception>

#include "simulated/adnetworks/threaded_network_worker.h"

namespace adnetworks {

std::unique_ptr<NetworkWorker> MakeNetworkWorker() {
    return std::make_unique<ThreadedNetworkWorker>();
}

void RunWorkerStep(WorkerJob& job, const std::function<void()>& step) {
    try {
        if (step) step();
    } catch (const std::exception& e) {
        job.error = e.what();
    } catch (...) {
        job.error = "unknown exception";
    }
}

}  // namespace adnetworks
