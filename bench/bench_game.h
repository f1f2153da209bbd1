// The game's engine as the executable starts it, for the benchmarks that measure the game.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "tests/support/temp_dir.h"

namespace engine {
class RenderSystem;
}

namespace bench_support {

/// What kind of engine a BenchGame is.
struct GameOptions {
    bool headless = true;   ///< No window, GL or sound device; frames on the virtual clock.
    bool autoplay = false;  ///< The autopilot plays.
    bool game = true;       ///< false: only the core services and input, no scene (an empty engine).
    std::string platform;   ///< Runtime platform to behave as; empty: this machine's.
    /// In a window: frames of exactly 1/60 s of game time, without waiting for the wall clock.
    bool virtualClock = false;
    bool vsync = false;  ///< In a window: whether swaps wait for the display.
    int width = 540;     ///< In a window: its size in window pixels.
    int height = 960;

    /// Headless, the autopilot playing.
    static GameOptions Autoplayed() {
        GameOptions options;
        options.autoplay = true;
        return options;
    }
    /// In a window, nobody playing.
    static GameOptions Windowed() {
        GameOptions options;
        options.headless = false;
        return options;
    }
    /// Headless on `platform`, nobody playing.
    static GameOptions On(std::string platform) {
        GameOptions options;
        options.platform = std::move(platform);
        return options;
    }
};

/// An engine with the game's services and scenes (seed 1), in a data folder of its own so that no
/// run sees another's progress, and with the consent question answered on an earlier start so
/// that "Main" follows the first scene at once.
struct BenchGame {
    explicit BenchGame(const GameOptions& options = {});

    /// Stores `level` as the current level and loads the first scene; returns once "Main" has run
    /// a frame and, with `uncovered`, once the fade has gone from it. Throws when it does not load.
    void Start(int level, bool uncovered = false);

    testing_support::TempDir dir{"ringfall-bench"};
    std::unique_ptr<engine::Engine> eng;
    engine::RenderSystem* renderer = nullptr;  ///< The window's renderer; none headless.
};

}  // namespace bench_support
