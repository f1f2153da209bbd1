/*
 * Defines the SDL2, SDL2_mixer and SDL2_ttf functions the engine calls as thin forwarders, so the
 * program can start without those libraries installed. The first call that needs a library opens
 * it with dlopen, once per process, and each forwarder looks up its real function once and keeps
 * the pointer in a static. The initialising calls report a library that cannot be opened as an
 * ordinary failure, while the plain forwarders abort the process. Callers therefore initialise
 * first, and go on to the other functions of a library only when that succeeded.
 */
#include "engine/sdl/sdl_libraries.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace engine {

namespace {

// One system library, opened once for the whole process (a dynamic library is process-wide).
struct Library {
    const char* file;
    std::once_flag opened;
    // Atomic because DesktopLibraryLoaded reads it without going through `opened`. Null means
    // either not tried yet or failed to open.
    std::atomic<void*> handle{nullptr};
    std::string error;  ///< Why it could not be opened; written once, before `opened` completes.
};

// The entries are function statics, built in place on first use, since a once_flag can be neither
// copied nor moved.
Library& Of(DesktopLibrary which) {
    static Library sdl{"libSDL2-2.0.so.0", {}, {nullptr}, {}};
    static Library mixer{"libSDL2_mixer-2.0.so.0", {}, {nullptr}, {}};
    static Library ttf{"libSDL2_ttf-2.0.so.0", {}, {nullptr}, {}};
    switch (which) {
        case DesktopLibrary::Sdl:
            return sdl;
        case DesktopLibrary::Mixer:
            return mixer;
        // Leaves the switch so that the return after it serves Ttf and every path returns a value.
        case DesktopLibrary::Ttf:
            break;
    }
    return ttf;
}

// Returns the library's handle, or nullptr when it could not be opened. A failed attempt also
// completes `opened`, so it is not repeated: later calls return nullptr at once and `error` keeps
// the first reason. Nothing here closes a handle, which keeps the function pointers held by the
// forwarders valid.
void* Open(DesktopLibrary which) {
    Library& lib = Of(which);
    std::call_once(lib.opened, [&lib] {
        // RTLD_NOW makes unresolved symbols fail here, where the failure can be reported, instead
        // of in the middle of a later call. RTLD_GLOBAL offers the library's symbols to libraries
        // opened after it.
        void* handle = dlopen(lib.file, RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            // dlerror clears its message when read, so it is called once and the result kept for
            // both the test and the text.
            const char* why = dlerror();
            lib.error = std::string("cannot load ") + lib.file + ": " + (why ? why : "unknown error");
        }
        lib.handle.store(handle);
    });
    return lib.handle.load();
}

/// The function `name` of `which`, or nullptr when the library (or the name) is missing.
void* Find(DesktopLibrary which, const char* name) {
    void* handle = Open(which);
    // Searching through the handle looks in that library and its dependencies, not in the program
    // itself, so it finds the real function and not the forwarder of the same name.
    return handle ? dlsym(handle, name) : nullptr;
}

// Resolve comes here after Find, so opening has already been tried: an empty `error` means the
// library opened but lacks the function. For TTF_Init the line would then read "ringfall: TTF_Init
// is not available (no such function)".
[[noreturn]] void Missing(DesktopLibrary which, const char* name) {
    const Library& lib = Of(which);
    std::fprintf(stderr, "ringfall: %s is not available (%s)\n", name,
                 lib.error.empty() ? "no such function" : lib.error.c_str());
    std::abort();
}

// Never returns nullptr, which is why the forwarders call the result unchecked.
template <class F>
F Resolve(DesktopLibrary which, const char* name) {
    auto* fn = reinterpret_cast<F>(Find(which, name));
    if (!fn) Missing(which, name);
    return fn;
}

/// The reason an initialising call failed because its library could not be opened.
const char* OpenError(DesktopLibrary which) {
    return Of(which).error.c_str();
}

}  // namespace

// Only looks and never opens the library, so asking has no side effect.
bool DesktopLibraryLoaded(DesktopLibrary library) {
    return Of(library).handle.load() != nullptr;
}

}  // namespace engine

using engine::DesktopLibrary;

// Each function as the library's header declares it, forwarding to the real one.
#define RINGFALL_FORWARD(lib, ret, name, params, args)                                         \
    extern "C" ret name params {                                                               \
        static const auto real = engine::Resolve<decltype(&name)>(DesktopLibrary::lib, #name); \
        return real args;                                                                      \
    }

// SDL2: the calls that need nothing loaded first.
extern "C" Uint32 SDL_WasInit(Uint32 flags) {
    // Tested before the static below, whose initialiser would open the library and abort if it
    // were missing. Zero is SDL's answer for no subsystem initialised.
    if (!engine::DesktopLibraryLoaded(DesktopLibrary::Sdl)) return 0;
    static const auto real = engine::Resolve<decltype(&SDL_WasInit)>(DesktopLibrary::Sdl, "SDL_WasInit");
    return real(flags);
}

extern "C" void SDL_QuitSubSystem(Uint32 flags) {
    // With the library not loaded there is nothing to shut down, so teardown code may call this
    // even when SDL was never started.
    if (!engine::DesktopLibraryLoaded(DesktopLibrary::Sdl)) return;
    static const auto real =
        engine::Resolve<decltype(&SDL_QuitSubSystem)>(DesktopLibrary::Sdl, "SDL_QuitSubSystem");
    real(flags);
}

extern "C" const char* SDL_GetError(void) {
    // After SDL_InitSubSystem returned -1 for want of the library, this hands out the dlopen
    // reason in place of SDL's own message.
    if (!engine::Open(DesktopLibrary::Sdl)) return engine::OpenError(DesktopLibrary::Sdl);
    static const auto real = engine::Resolve<decltype(&SDL_GetError)>(DesktopLibrary::Sdl, "SDL_GetError");
    return real();
}

extern "C" int SDL_InitSubSystem(Uint32 flags) {
    // Reports a missing library as SDL's usual failure value, so the caller can handle it instead
    // of the process aborting.
    if (!engine::Open(DesktopLibrary::Sdl)) return -1;
    static const auto real =
        engine::Resolve<decltype(&SDL_InitSubSystem)>(DesktopLibrary::Sdl, "SDL_InitSubSystem");
    return real(flags);
}

// These open SDL themselves if need be, but abort when it is missing. That includes SDL_SetHint,
// which programs often call before initialising.
RINGFALL_FORWARD(Sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
RINGFALL_FORWARD(Sdl, int, SDL_PollEvent, (SDL_Event * event), (event))
RINGFALL_FORWARD(Sdl, int, SDL_PushEvent, (SDL_Event * event), (event))
RINGFALL_FORWARD(Sdl, const char*, SDL_GetCurrentAudioDriver, (void), ())
RINGFALL_FORWARD(Sdl, const char*, SDL_GetCurrentVideoDriver, (void), ())
RINGFALL_FORWARD(Sdl, SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size))
RINGFALL_FORWARD(Sdl, SDL_Window*, SDL_CreateWindow,
                 (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
RINGFALL_FORWARD(Sdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
RINGFALL_FORWARD(Sdl, Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
RINGFALL_FORWARD(Sdl, Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
RINGFALL_FORWARD(Sdl, SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id))
RINGFALL_FORWARD(Sdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
RINGFALL_FORWARD(Sdl, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
RINGFALL_FORWARD(Sdl, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
RINGFALL_FORWARD(Sdl, SDL_Window*, SDL_GetMouseFocus, (void), ())
RINGFALL_FORWARD(Sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
RINGFALL_FORWARD(Sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
RINGFALL_FORWARD(Sdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
RINGFALL_FORWARD(Sdl, int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context),
                 (window, context))
RINGFALL_FORWARD(Sdl, int, SDL_GL_SetSwapInterval, (int interval), (interval))
RINGFALL_FORWARD(Sdl, void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
RINGFALL_FORWARD(Sdl, void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
RINGFALL_FORWARD(Sdl, SDL_Surface*, SDL_ConvertSurfaceFormat,
                 (SDL_Surface * src, Uint32 format, Uint32 flags), (src, format, flags))
RINGFALL_FORWARD(Sdl, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
RINGFALL_FORWARD(Sdl, int, SDL_LockSurface, (SDL_Surface * surface), (surface))
RINGFALL_FORWARD(Sdl, void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))

// SDL2_mixer.
extern "C" int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    // As with SDL_InitSubSystem, -1 lets the caller carry on without sound.
    if (!engine::Open(DesktopLibrary::Mixer)) return -1;
    static const auto real =
        engine::Resolve<decltype(&Mix_OpenAudio)>(DesktopLibrary::Mixer, "Mix_OpenAudio");
    return real(frequency, format, channels, chunksize);
}
// Mix_CloseAudio below is a plain forwarder too: unlike SDL_QuitSubSystem it does not check that
// its library is loaded, so call it only after Mix_OpenAudio got the library open.
RINGFALL_FORWARD(Mixer, int, Mix_AllocateChannels, (int channels), (channels))
RINGFALL_FORWARD(Mixer, int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels),
                 (frequency, format, channels))
RINGFALL_FORWARD(Mixer, Mix_Chunk*, Mix_LoadWAV_RW, (SDL_RWops * src, int freesrc), (src, freesrc))
RINGFALL_FORWARD(Mixer, void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
RINGFALL_FORWARD(Mixer, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops),
                 (channel, chunk, loops))
RINGFALL_FORWARD(Mixer, int, Mix_Volume, (int channel, int volume), (channel, volume))
RINGFALL_FORWARD(Mixer, int, Mix_HaltChannel, (int channel), (channel))
RINGFALL_FORWARD(Mixer, void, Mix_Pause, (int channel), (channel))
RINGFALL_FORWARD(Mixer, void, Mix_Resume, (int channel), (channel))
RINGFALL_FORWARD(Mixer, int, Mix_Playing, (int channel), (channel))
RINGFALL_FORWARD(Mixer, void, Mix_CloseAudio, (void), ())

// SDL2_ttf.
extern "C" int TTF_Init(void) {
    if (!engine::Open(DesktopLibrary::Ttf)) return -1;
    static const auto real = engine::Resolve<decltype(&TTF_Init)>(DesktopLibrary::Ttf, "TTF_Init");
    return real();
}
// Each name is looked up at its own first call, so a function absent from the installed library
// aborts there and not in TTF_Init.
RINGFALL_FORWARD(Ttf, void, TTF_Quit, (void), ())
RINGFALL_FORWARD(Ttf, TTF_Font*, TTF_OpenFont, (const char* file, int size), (file, size))
RINGFALL_FORWARD(Ttf, void, TTF_CloseFont, (TTF_Font * font), (font))
RINGFALL_FORWARD(Ttf, void, TTF_SetFontWrappedAlign, (TTF_Font * font, int align), (font, align))
RINGFALL_FORWARD(Ttf, void, TTF_SetFontStyle, (TTF_Font * font, int style), (font, style))
RINGFALL_FORWARD(Ttf, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
                 (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength),
                 (font, text, fg, wrapLength))
