#pragma once
// The command line of the ringfall executable, parsed into plain settings (CLI11 stays in
// command_line.cpp: its header is slow to compile).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AppOptions {
    bool headless = false;
    std::optional<int> frames;          ///< Frames to run; unset: the headless default.
    std::optional<std::uint64_t> seed;  ///< Seed of the shared random source; unset: a fresh one.
    std::filesystem::path dataDir;      ///< Empty: the XDG data directory.
    std::filesystem::path assetsDir;    ///< Empty: found next to the executable.
    std::string platform;               ///< Empty: the real platform.
    bool autoplay = false;              ///< The autopilot plays through the synthetic pointer.
    int levels = 0;                     ///< Stop after this many ended levels (0: never).
    std::optional<int> level;           ///< Stored as the current level before the game starts.
    std::filesystem::path trace;        ///< JSON Lines trace of the game's events; empty: none.
    std::filesystem::path screenshot;   ///< Render the frames, write this PNG, exit.
    std::string scene;                  ///< Scene to start in (default: the game's first scene).
    std::vector<std::string> ads;       ///< Changes to the simulated ad networks ("fill=0", ...).
    std::optional<bool> consent;        ///< Answer the consent question (true: yes); unset: asked.
    bool debugToasts = false;           ///< Debug lines as toasts too, where the settings list them.
    std::filesystem::path record;       ///< Write a replay of the run here; empty: none.
    std::filesystem::path replay;       ///< Replay this file instead of playing; empty: play.
    /// The window's size in pixels (and the screen the game lays out for headless); unset: 540×960.
    std::optional<std::pair<int, int>> window;
    /// A replay: whether the recorded run was headless (its adverts closed themselves).
    bool recordedHeadless = false;
};

struct CommandLine {
    AppOptions options;
    std::optional<int> exitCode;  ///< Set when the program should end now (--help, --version, bad flags).
};

/// "WxH" as a window size from 200 to 7680 pixels across and 200 to 4320 down; unset otherwise.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text);

/// Parses the flags; help, version and errors are printed here.
CommandLine ParseCommandLine(int argc, char** argv);
