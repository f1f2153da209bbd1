// The desktop libraries are opened on first use: a headless engine never loads them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/input/input_system.h"
#include "engine/sdl/sdl_libraries.h"
#include "tests/support/headless_fixture.h"

namespace {

using engine::DesktopLibrary;
using engine::DesktopLibraryLoaded;

/// Whether a library whose file name contains `name` is mapped into this process.
bool Mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(name) != std::string::npos) return true;
    }
    return false;
}

class SdlLibrariesTest : public testing_support::HeadlessTest {
  protected:
    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallInput(e);
        engine::InstallAudio(e);
    }
};

// One test, in this order: once a library is open it stays open for the process.
TEST_F(SdlLibrariesTest, AHeadlessEngineLoadsNoneAndTheFirstRealCallOpensSdl) {
    RunFrames(5);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "nothing can be initialised before SDL is open";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    for (DesktopLibrary lib : {DesktopLibrary::Sdl, DesktopLibrary::Mixer, DesktopLibrary::Ttf})
        EXPECT_FALSE(DesktopLibraryLoaded(lib));
    EXPECT_FALSE(Mapped("libSDL2"));

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    EXPECT_TRUE(DesktopLibraryLoaded(DesktopLibrary::Sdl));
    EXPECT_TRUE(Mapped("libSDL2-2.0"));
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_FALSE(DesktopLibraryLoaded(DesktopLibrary::Mixer));
}

}  // namespace
