#pragma once
// The desktop window with its OpenGL 3.3 core context (SDL2). Portrait phone shape by default,
// resizable, high-DPI aware (GL works in drawable pixels, the interface in window pixels), vsync
// adaptive where the driver has it, else plain, else off.
#include <cstdint>
#include <string>

#include "engine/core/math.h"

struct SDL_Window;

namespace engine {

/// How the window opens.
struct WindowSettings {
    /// Title bar text.
    std::string title = "Ringfall";
    int width = 540;   ///< Window pixels.
    int height = 960;  ///< Window pixels.
    /// Whether the player may resize it.
    bool resizable = true;
    bool fullscreen = false;  ///< Desktop fullscreen at start.
    /// Whether frames wait for the display (adaptive where the driver has it).
    bool vsync = true;
    int msaaSamples = 4;  ///< Multisampling of the scene (0: off).
};

/// The desktop window and its GL context; one at a time, main thread.
class Window {
  public:
    /// Opens the window and its GL context; throws std::runtime_error saying why when it cannot.
    explicit Window(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size in window pixels (the units of pointer positions).
    IVec2 size() const;
    /// Size of the GL framebuffer in pixels.
    IVec2 drawableSize() const;
    /// Whether it is in desktop fullscreen.
    bool fullscreen() const;
    /// Asks for a new size in window pixels (the window manager may refuse).
    void SetSize(IVec2 size);
    /// Switches between desktop fullscreen and the window.
    void ToggleFullscreen();
    /// Shows the frame just drawn.
    void Present();
    /// Swap interval in use: -1 adaptive, 1 vsync, 0 none.
    int swapInterval() const { return swapInterval_; }
    /// The SDL window (for SDL calls that need it).
    SDL_Window* handle() const { return window_; }
    /// SDL's id of the window (window events name it).
    std::uint32_t id() const;

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int swapInterval_ = 0;
};

}  // namespace engine
