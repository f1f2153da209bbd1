#include "engine/render/software_rasterizer.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace engine {

namespace {
/// Pixels one thread draws within a 60 Hz frame with time to spare (about 10 ms at 1280x720).
constexpr long long kPixelsPerThread = 1'500'000;
}  // namespace

int SoftwareRasterThreads(long long pixels, int cores) {
    const long long wanted = (std::max(pixels, 1LL) + kPixelsPerThread - 1) / kPixelsPerThread;
    if (wanted <= 1) return 0;
    return static_cast<int>(std::min<long long>(wanted, std::max(cores, 1)));
}

void PrepareSoftwareRasterizer(int width, int height) {
#ifndef __EMSCRIPTEN__
    const long long pixels = static_cast<long long>(std::max(width, 1)) * std::max(height, 1);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    setenv("LP_NUM_THREADS", std::to_string(SoftwareRasterThreads(pixels, cores)).c_str(), 0);
#else
    // In a browser the page's WebGL draws; nothing here reaches it.
    (void)width;
    (void)height;
#endif
}

}  // namespace engine
