#pragma once
// Mesa's llvmpipe, the GL driver of a machine without a GPU (and of Xvfb), takes its settings
// from the environment once, when it loads: the game puts its own choice of threads there before
// it opens its window. No other driver reads the variable, so on a GPU it changes nothing.
//
// Measured with bench/bench_window (the game at 540x960 and 1280x720, Mesa 22.3 on 15 cores):
// llvmpipe's default of one rasterising thread per core spent more CPU handing each pass's work
// out to its threads and collecting it than drawing, 10-12 ms a frame against 6.8-9.6 ms drawn on
// the calling thread, which also took no longer on the wall clock at these sizes.

namespace engine {

/// The LP_NUM_THREADS asked of llvmpipe for a window of `pixels` drawable pixels on a machine of
/// `cores` cores: 0 (drawn on the thread that calls GL, no hand-off) up to 1.5 million pixels, else
/// one rasterising thread for each started 1.5 million (a 1920x1080 frame took 20 ms on one
/// thread, more than a 60 Hz frame; 10 ms on two), at most `cores`.
int SoftwareRasterThreads(long long pixels, int cores);

/// Puts LP_NUM_THREADS (SoftwareRasterThreads) into the environment for a window of `width` x
/// `height` pixels, unless the environment has it already (a user's own setting wins). Call
/// before the GL driver loads: before the window with its GL context is created, while no other
/// thread reads the environment.
void PrepareSoftwareRasterizer(int width, int height);

}  // namespace engine
