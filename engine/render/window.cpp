/*
 * Opens an SDL window with an OpenGL context and forwards size, fullscreen and swap requests to
 * SDL. The constructor's order matters: video subsystem, rasterizer preparation, GL attributes,
 * window, context, then swap interval. A failure on the way releases what was already acquired
 * before throwing, because the destructor does not run for an object whose constructor threw.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/render/software_rasterizer.h"

namespace engine {

Window::Window(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("Cannot start the video system: ") + SDL_GetError());
    }
    // Zero or negative sizes fall back to 540 × 960, each side on its own: 800 × 0 opens as 800 ×
    // 960.
    const int width = settings.width > 0 ? settings.width : 540;
    const int height = settings.height > 0 ? settings.height : 960;
    // The GL driver loads with the window, below: a software one is told what suits the frames
    // it will draw at the size the window opens at (it reads its settings once).
    PrepareSoftwareRasterizer(width, height);
#ifdef __EMSCRIPTEN__
    // WebGL 2: an OpenGL ES 3.0 context on the page's canvas.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads these attributes when it creates the window and context, so they must all be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn off screen; the window's own framebuffer only receives the finished frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
        // The message is copied first, since the clean-up calls below may overwrite SDL's error
        // text.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("Cannot open the window: " + why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("Cannot create an OpenGL 3.3 core context: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    swapInterval_ = 0;
    if (settings.vsync) {
        // Adaptive sync (-1) is tried before plain vsync (1); if the driver refuses both,
        // swapInterval_ stays 0.
        for (int interval : {-1, 1}) {
            if (SDL_GL_SetSwapInterval(interval) == 0) {
                swapInterval_ = interval;
                break;
            }
        }
    }
    // Set explicitly because a driver may start a new context with vsync on.
    if (swapInterval_ == 0) SDL_GL_SetSwapInterval(0);
}

Window::~Window() {
    // Released in reverse order of creation: the context needs its window, and the window needs
    // the video subsystem.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

IVec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

IVec2 Window::drawableSize() const {
    int w = 0, h = 0;
    // On a high-DPI display this can exceed size(): at a scale of 2, a 540 × 960 window has 1080 ×
    // 1920 drawable pixels.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::SetSize(IVec2 size) {
    // A request with a zero or negative side is ignored, leaving the window as it is.
    if (size.x > 0 && size.y > 0) SDL_SetWindowSize(window_, size.x, size.y);
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::ToggleFullscreen() {
    // The current state is asked of SDL instead of kept in a field, so a switch made elsewhere
    // through handle() is still toggled correctly.
    if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("Cannot switch fullscreen: ") + SDL_GetError());
    }
}

void Window::Present() {
    SDL_GL_SwapWindow(window_);
}

std::uint32_t Window::id() const {
    return SDL_GetWindowID(window_);
}

}  // namespace engine
