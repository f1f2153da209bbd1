#include "engine/render/render_system.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/render/gl_device.h"
#include "engine/render/screen.h"
#include "engine/render/text_cache.h"

namespace engine {

namespace {
OverlayDrawer& Drawer() {
    static OverlayDrawer drawer;
    return drawer;
}

/// Drawable pixels per window unit (2 on a double-density display, 1 before the window has a size).
float PixelScale(IVec2 size, IVec2 drawable) {
    return size.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(size.x) : 1.f;
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine, const WindowSettings& settings) : engine_(engine) {
    // The window comes first because the device needs its GL context.
    window_ = std::make_unique<Window>(settings);
    device_ = std::make_unique<GlDevice>(settings.msaaSamples);
    text_ = std::make_unique<TextCache>();
    const IVec2 size = window_->size(), drawable = window_->drawableSize();
    // Code that runs before the first Render already reads the real size this way, instead of
    // Screen's 540 x 960 defaults.
    Screen::SetSize(size.x, size.y, PixelScale(size, drawable));
}

RenderSystem::~RenderSystem() {
    // GL objects go while the context still exists.
    device_.reset();
    text_.reset();
    window_.reset();
}

void RenderSystem::SetOverlayDrawer(OverlayDrawer drawer) {
    Drawer() = std::move(drawer);
}

const OverlayDrawer& RenderSystem::overlayDrawer() {
    return Drawer();
}

LightingSettings& RenderSystem::lighting() {
    return device_->lighting;
}

void RenderSystem::BeginFrame() {
    // The input system is the one reader of SDL's queue and shows every event to its listeners;
    // without one the renderer reads the queue itself so the window stays responsive.
    if (inputEvents_.active()) return;
    // Asked again each frame until the service turns up, so an input system added later still
    // takes over from the polling below.
    if (auto* input = engine_.TryService<InputSystem>()) {
        // inputEvents_ is active from here on, which ends later calls at the top; a second
        // subscription would run HandleEvent twice per event, and F11 would undo itself.
        inputEvents_ = input->sdlEvents.Subscribe([this](const SDL_Event& e) { HandleEvent(e); });
        return;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // HandleEvent ignores SDL_QUIT, so it has to be caught here, where polling has taken it
        // off the queue.
        if (e.type == SDL_QUIT) engine_.RequestQuit();
        HandleEvent(e);
    }
}

void RenderSystem::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        if (event.key.keysym.sym == SDLK_F11) window_->ToggleFullscreen();
        if (event.key.keysym.sym == SDLK_F12) SaveScreenshotToDataDir();
        return;
    }
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hadFocus_ = true;
            Resume();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A window that never had focus (a test under Xvfb) keeps running.
            if (hadFocus_) Pause();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
#ifdef __EMSCRIPTEN__
        case SDL_WINDOWEVENT_HIDDEN:  // the page's tab went to the background
#endif
            minimised_ = true;
            Pause();
            break;
#ifdef __EMSCRIPTEN__
        case SDL_WINDOWEVENT_SHOWN:  // the page is visible again
            if (!minimised_) break;
            [[fallthrough]];
#endif
        case SDL_WINDOWEVENT_RESTORED:
            minimised_ = false;
            if (!(SDL_GetWindowFlags(window_->handle()) & SDL_WINDOW_INPUT_FOCUS) && hadFocus_) break;
            Resume();
            break;
        default:
            break;
    }
}

void RenderSystem::Pause() {
    if (watchOnly_) return;
    engine_.pause().SetPaused(PauseReason::Window, true);
}

void RenderSystem::Resume() {
    if (watchOnly_) return;
    engine_.pause().SetPaused(PauseReason::Window, false);
}

void RenderSystem::Render() {
    // Nobody sees a minimised window: drawing it would only spend the battery.
    if (minimised_) return;
    const IVec2 drawable = window_->drawableSize();
    IVec2 size = window_->size();
    if (watchOnly_) {
        size = {Screen::width(), Screen::height()};
    } else {
        Screen::SetSize(size.x, size.y, PixelScale(size, drawable));
    }
    PassClock* clock = timePasses_ ? &passClock_ : nullptr;
    if (clock) clock->Start();
    builder_.Build(drawable.x, drawable.y, size.x, size.y, &Drawer(), text_.get(), frame_);
    if (clock) clock->Mark(RenderPass::Build, false);
    device_->Submit(frame_, clock);
    if (window_->swapInterval() == 0 && engine_.pacesFrames()) {
        // No vsync: the frame is seen when it is swapped. It is finished first (a software
        // renderer draws at the flush, so the swap would take as long as the drawing), then the
        // frame's deadline is waited for: the swap itself only shows it.
        device_->Finish();
        engine_.PaceBeforePresent();
    }
    window_->Present();
    if (clock) clock->Mark(RenderPass::Present);
    stats_ = frame_.stats;
    // Said once, when it is true: how long a start takes to show something is measured from here.
    if (framesDrawn_++ == 0) Log::Info("First frame shown (" + device_->description() + ").");
}

void RenderSystem::EndFrame() {
    text_->EndFrame();
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& file) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    if (!device_->ReadPixels(w, h, pixels)) {
        Log::Error("Cannot save a screenshot to '" + file.string() + "': no frame has been drawn yet.");
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // stb's own file writer ignores failed writes; encode in memory and check every write and the close.
    std::vector<std::uint8_t> png;
    // Captures nothing, so it converts to the plain function pointer stb takes; the target vector
    // travels as context.
    const auto append = [](void* context, void* data, int size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(
            static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, pixels.data(), w * 4)) {
        Log::Error("Cannot encode the screenshot '" + file.string() + "'.");
        return false;
    }
    std::FILE* out = std::fopen(file.c_str(), "wb");
    bool written = out && std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // fwrite may only have filled stdio's buffer; flushing brings out a full disk now, while errno
    // still tells the reason.
    written = written && std::fflush(out) == 0;
    // Kept before fclose can overwrite it. If the writes succeeded and just the close failed, the
    // message uses the newer errno instead.
    const int error = errno;
    const bool closed = out && std::fclose(out) == 0;
    if (!written || !closed) {
        Log::Error("Cannot write the screenshot '" + file.string() + "' (" +
                   std::strerror(written ? errno : error) + ").");
        // A cut-off PNG is worse than none.
        if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
        return false;
    }
    Log::Info("Screenshot written to " + file.string());
    return true;
}

std::filesystem::path RenderSystem::SaveScreenshotToDataDir() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "ringfall-%Y%m%d-%H%M%S", &local);
    const auto dir = Application::persistentDataPath() / "screenshots";
    std::filesystem::path file = dir / (std::string(name) + ".png");
    // Shots within one second share a name: the second gets -2, the third -3, so no earlier
    // picture is overwritten.
    for (int i = 2; std::filesystem::exists(file); ++i)
        file = dir / (std::string(name) + "-" + std::to_string(i) + ".png");
    return SaveScreenshot(file) ? file : std::filesystem::path{};
}

RenderSystem& InstallWindowAndRenderer(Engine& engine, const WindowSettings& settings) {
    return engine.AddService<RenderSystem>(engine, settings);
}

bool RenderFramesAndSaveScreenshot(Engine& engine, int frames, const std::filesystem::path& file) {
    auto* renderer = engine.TryService<RenderSystem>();
    if (!renderer) {
        Log::Error("Cannot take the screenshot '" + file.string() + "': there is no window (headless run).");
        return false;
    }
    // At least one frame is asked for even when frames is 0 or less, because SaveScreenshot fails
    // until something was drawn.
    for (int i = 0; i < std::max(frames, 1) && !engine.quitRequested(); ++i)
        engine.Frame();
    return renderer->SaveScreenshot(file);
}

RenderSystem* CurrentRenderer() {
    Engine* e = Engine::Current();
    return e ? e->TryService<RenderSystem>() : nullptr;
}

}  // namespace engine
