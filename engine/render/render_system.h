#pragma once
// The windowed renderer: owns the window and the GL device and, in the render phase of every
// frame, builds the frame from the enabled render components and the interface overlay, draws
// it and shows it. It also handles the window's own events: focus lost or minimised pauses the
// application for the window's reason (engine/core/application_pause.h: time scale 0, and sound
// follows) until focus or the window comes back, and a minimised window is not drawn at all; F11
// toggles desktop fullscreen; F12 writes a screenshot into the data folder.
// Headless engines have no RenderSystem: nothing is drawn, and the components that only feed the
// picture (trails, particles) rest unless EngineConfig::headlessEffects asks for them.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"
#include "engine/render/frame_builder.h"
#include "engine/render/pass_timings.h"
#include "engine/render/window.h"

union SDL_Event;

namespace engine {

class Engine;
class GlDevice;
class TextCache;
struct LightingSettings;

/// The window, the renderer and its window events; one per windowed Engine (CurrentRenderer).
class RenderSystem : public Subsystem {
  public:
    /// Opens the window and the GL context; throws std::runtime_error with the reason on failure.
    RenderSystem(Engine& engine, const WindowSettings& settings);
    ~RenderSystem() override;

    /// Handles the window events SDL has queued when no input system reads them.
    void BeginFrame() override;
    /// Builds and draws the frame (nothing while minimised).
    void Render() override;
    /// Shows the drawn frame (swaps the window's buffers).
    void EndFrame() override;

    /// Times every pass of the frames drawn from now on (each pass finished before the next: for
    /// benchmarks), or stops.
    void SetPassTiming(bool on) { timePasses_ = on; }
    /// What each pass of the last frame drawn with pass timing on cost.
    const PassTimings& lastPassTimings() const { return passClock_.timings(); }
    /// Draw calls and triangles of the last drawn frame.
    const FrameStats& lastFrameStats() const { return stats_; }
    /// Writes the last drawn frame (scene and interface, drawable pixels) as a PNG, creating
    /// missing folders; false and an error line when nothing was drawn yet or writing failed.
    bool SaveScreenshot(const std::filesystem::path& file);
    /// Writes a screenshot named by date and time into "<data dir>/screenshots"; its path, or empty.
    std::filesystem::path SaveScreenshotToDataDir();

    /// Reacts to one window event (focus, minimise, restore, F11, F12). Fed by the input system's
    /// SDL event stream when there is one, else from SDL's queue in BeginFrame; tests call it directly.
    void HandleEvent(const SDL_Event& event);

    /// Sets what draws the interface over the scene (the interface library registers itself);
    /// an empty function draws none. Kept for every later RenderSystem too.
    static void SetOverlayDrawer(OverlayDrawer drawer);
    /// The interface drawer set by SetOverlayDrawer (possibly empty).
    static const OverlayDrawer& overlayDrawer();

    /// The window drawn into.
    Window& window() { return *window_; }
    /// Lighting of lit meshes (the GL device's); changes apply from the next frame.
    LightingSettings& lighting();
    /// Frames drawn so far.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    /// Whether the window is minimised (nothing is drawn then).
    bool minimised() const { return minimised_; }
    /// A window that only watches (a replay) leaves the game alone: its focus and minimising no
    /// longer pause the application, and the game keeps the Screen size it is given (the replay's)
    /// instead of the window's, drawn to fill the window.
    void SetWatchOnly(bool watchOnly) { watchOnly_ = watchOnly; }
    bool watchOnly() const { return watchOnly_; }

  private:
    void Pause();
    void Resume();

    Engine& engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlDevice> device_;
    std::unique_ptr<TextCache> text_;
    FrameBuilder builder_;
    RenderFrame frame_;
    FrameStats stats_;
    std::uint64_t framesDrawn_ = 0;
    Subscription inputEvents_;  ///< Window events as the input system polls them.
    bool hadFocus_ = false;
    bool minimised_ = false;
    bool watchOnly_ = false;
    bool timePasses_ = false;
    PassClock passClock_;
};

/// Opens the window and adds the RenderSystem to `engine`; throws std::runtime_error with a clear
/// reason when no window or GL 3.3 context can be had.
RenderSystem& InstallWindowAndRenderer(Engine& engine, const WindowSettings& settings = {});

/// Runs `frames` frames of `engine` (fewer if it is asked to quit), then writes the last one to
/// `file` as a PNG: the `--screenshot FILE --frames N` path of the executable. False (with an
/// error line) when the engine has no renderer or the file cannot be written.
bool RenderFramesAndSaveScreenshot(Engine& engine, int frames, const std::filesystem::path& file);

/// The running engine's renderer, or nullptr (headless).
RenderSystem* CurrentRenderer();

}  // namespace engine
