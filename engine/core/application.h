#pragma once
// The application as a whole, as game code reads it: the frame rate it aims at, whether it has a
// window, quitting, where the player's data is kept, and whether it is paused.
#include <filesystem>

namespace engine {

/// Class-wide access to the running application; valid while an Engine exists.
class Application {
  public:
    /// Frames per second the loop aims at (headless runs advance exactly 1/rate per frame).
    static void SetTargetFrameRate(int fps);
    /// Frames per second the loop aims at (60 unless set).
    static int targetFrameRate();
    /// True when there is no window, GL or sound device.
    static bool isHeadless();
    /// Asks the main loop to end after this frame.
    static void Quit();
    /// Folder of the player's data (the store, screenshots): the configured one, else the XDG
    /// data folder (see ResolveDataDir). Not created here.
    static std::filesystem::path persistentDataPath();
    /// Whether the application is paused, for any reason (the window, the player, an advert).
    static bool isPaused();
};

/// The player data directory: `override` when given, else $XDG_DATA_HOME/ringfall (when that is
/// absolute), else ~/.local/share/ringfall, else ./ringfall-data.
std::filesystem::path ResolveDataDir(const std::filesystem::path& override);

}  // namespace engine
