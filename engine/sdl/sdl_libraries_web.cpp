// The browser build links SDL2, SDL2_mixer and SDL2_ttf into the program: each is there from the
// start, and their functions are called directly.
#include "engine/sdl/sdl_libraries.h"

namespace engine {

bool DesktopLibraryLoaded(DesktopLibrary) {
    return true;
}

}  // namespace engine
