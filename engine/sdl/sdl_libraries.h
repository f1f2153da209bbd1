#pragma once
// SDL2, SDL2_mixer and SDL2_ttf, opened the first time one of their functions is called. The
// engine calls them through their own headers as usual; this library defines those functions
// and forwards each call to the real library, which it opens on demand. A headless run never
// opens a window, a sound device or a font, so it never loads the three libraries or the fifty
// others they bring (X11, Wayland, PulseAudio, ALSA, the codecs, FreeType...): start-up then
// costs a few milliseconds instead of tens.
//
// Until SDL2 is open nothing of it can have been initialised, so SDL_WasInit answers 0 and
// SDL_QuitSubSystem does nothing without opening it. A library that cannot be opened makes its
// initialising calls fail (SDL_InitSubSystem, Mix_OpenAudio and TTF_Init return -1, with the
// reason in SDL_GetError); any other call into it then ends the process with that reason.

namespace engine {

enum class DesktopLibrary { Sdl, Mixer, Ttf };

/// Whether `library` has been opened in this process.
bool DesktopLibraryLoaded(DesktopLibrary library);

}  // namespace engine
