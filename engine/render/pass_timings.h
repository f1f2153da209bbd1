#pragma once
// What each pass of a windowed frame costs, for benchmarks: the CPU time of the whole process (a
// software GL driver rasterises on threads of its own, so their time counts too) and the wall
// time from the end of one pass to the end of the next. While timing is on, the GL work of each
// pass is finished before the next starts (glFinish), which the figures of a frame drawn without
// it do not pay: the sum is an upper bound of the frame's cost, the shares are what to look at.
#include <array>
#include <cstddef>

namespace engine {

/// The passes of RenderSystem::Render, in order.
enum class RenderPass : int {
    Build,      ///< The frame built on the CPU (FrameBuilder), no GL.
    Clear,      ///< The off-screen target bound and cleared.
    Meshes,     ///< The lit, instanced meshes.
    World,      ///< Sprites, trails and particles.
    Interface,  ///< The interface quads and texts.
    Smooth,     ///< The edges of a scene drawn without multisampling smoothed, at its own size.
    Resolve,    ///< The finished scene onto the window (resolve, copy or stretch).
    Present,    ///< The window's buffers swapped.
};
inline constexpr std::size_t kRenderPassCount = 8;

/// The name of a pass, lower case ("build", "meshes", ...).
const char* RenderPassName(RenderPass pass);

/// Milliseconds per pass of the last frame timed.
struct PassTimings {
    std::array<double, kRenderPassCount> cpuMs{};   ///< The process's CPU time, every thread.
    std::array<double, kRenderPassCount> wallMs{};  ///< Wall time.
};

/// Takes the marks between passes: Start before the first, Mark(pass) at the end of each.
class PassClock {
  public:
    /// Notes the clocks at the start of a frame.
    void Start();
    /// Finishes the GL work queued so far when `finishGl`, then charges the time since the last
    /// mark to `pass`.
    void Mark(RenderPass pass, bool finishGl = true);
    /// The figures of the frame timed last.
    const PassTimings& timings() const { return timings_; }

  private:
    double cpu_ = 0.0, wall_ = 0.0;
    PassTimings timings_;
};

}  // namespace engine
