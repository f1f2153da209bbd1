/*
 * Splits a frame's cost among its passes: Start zeroes the sums and reads two clocks, and Mark
 * charges the time since the last reading.
 */
#include "engine/render/pass_timings.h"

#include <ctime>

#include "engine/render/gl_api.h"

namespace engine {

namespace {
double Milliseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
}  // namespace

const char* RenderPassName(RenderPass pass) {
    // Indexed by the enum's value, so the order must follow RenderPass.
    static constexpr const char* kNames[kRenderPassCount] = {"build",     "clear",  "meshes",  "world",
                                                             "interface", "smooth", "resolve", "present"};
    return kNames[static_cast<std::size_t>(pass)];
}

void PassClock::Start() {
    timings_ = {};
    cpu_ = Milliseconds(CLOCK_PROCESS_CPUTIME_ID);
    wall_ = Milliseconds(CLOCK_MONOTONIC);
}

void PassClock::Mark(RenderPass pass, bool finishGl) {
    // Comes before the clock reads, so that GL work still queued counts towards this pass.
    if (finishGl) glFinish();
    const double cpu = Milliseconds(CLOCK_PROCESS_CPUTIME_ID), wall = Milliseconds(CLOCK_MONOTONIC);
    const auto i = static_cast<std::size_t>(pass);
    timings_.cpuMs[i] += cpu - cpu_;
    timings_.wallMs[i] += wall - wall_;
    // Reusing the readings taken above leaves no uncounted gap between passes.
    cpu_ = cpu;
    wall_ = wall;
}

}  // namespace engine
