/*
 * Chooses the worker that runs a network's steps and keeps a step's exception from escaping into
 * it.
 */
#include "simulated/adnetworks/network_worker.h"

#include <exception>

#include "engine/core/engine.h"
#include "simulated/adnetworks/main_thread_network_worker.h"
#include "simulated/adnetworks/threaded_network_worker.h"

namespace adnetworks {

std::unique_ptr<NetworkWorker> MakeNetworkWorker() {
    const engine::Engine* engine = engine::Engine::Current();
    // Without a current engine the choice falls to the threaded worker.
    if (engine && engine->config().singleThreaded) return std::make_unique<MainThreadNetworkWorker>();
    return std::make_unique<ThreadedNetworkWorker>();
}

void RunWorkerStep(WorkerJob& job, const std::function<void()>& step) {
    try {
        // An empty step counts as done. If both steps of a job throw, the later message replaces
        // the earlier.
        if (step) step();
    } catch (const std::exception& e) {
        job.error = e.what();
    } catch (...) {
        job.error = "unknown exception";
    }
}

}  // namespace adnetworks
