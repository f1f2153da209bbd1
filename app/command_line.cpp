/*
 * Turns the program's arguments into AppOptions, or into an exit code when the run should end at
 * once. The flags are declared on a CLI11 parser, with validators where a value can be refused,
 * and many are first written to local variables. After parsing come the checks that involve
 * several flags, and only then are the locals copied into the options. Seed and window size are
 * validated and converted by the same function, so a text that passed its check also converts.
 */
#include "app/command_line.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <system_error>
#include <utility>

#include "app/scene_registry.h"
#include "engine/platform/core_services.h"
#include "engine/platform/platform.h"
#include "engine/store/key_value_store.h"
#include "game/gameplay/level_manager.h"
#include "simulated/adnetworks/ad_override.h"

namespace {

/// `text` as an unsigned 64-bit number written in decimal digits only: no sign, no exponent, no
/// fraction, nothing that would silently wrap or round.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
    // from_chars stops at the first character that is not a digit, so the whole text counts only
    // if it stopped at the end: "12a" stops after 12 and is refused. 18446744073709551615 is the
    // largest value that fits; one more sets the out-of-range error instead of wrapping.
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

/// Refuses an empty path: `--replay ''` would otherwise play a live game, `--data-dir ''` use the
/// default folder, and so on.
const CLI::Validator kNonEmptyPath(
    [](std::string& text) { return text.empty() ? std::string("the path cannot be empty") : std::string(); },
    "PATH");

/// Whether `a` and `b` name one file: the same path once links and dots are resolved, or, where
/// both exist, the same file on the same device (hard links).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    // With error codes a path that cannot be resolved does not throw; the comparison then rests on
    // the device and inode test at the end.
    std::error_code ec1, ec2;
    // Absolute first: of a relative path whose first folder is missing nothing would be resolved.
    const std::filesystem::path ca =
        std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec1), ec1);
    const std::filesystem::path cb =
        std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec2), ec2);
    // weakly_canonical accepts paths that do not exist yet, so "./run.txt" and "run.txt" are found
    // equal before either has been written.
    if (!ec1 && !ec2 && ca == cb) return true;
    struct stat sa {
    }, sb{};
    // Both numbers must match, because inode numbers are unique only within one device. If either
    // file is missing, stat fails and the paths count as different.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

/// Refuses output files that are the saved progress (the store or one of SQLite's files beside it)
/// or another file flag's: writing one would wipe the progress, or mix two files into one.
void CheckFilesApart(const std::vector<std::pair<const char*, std::filesystem::path>>& outputs,
                     const std::vector<std::pair<const char*, std::filesystem::path>>& inputs,
                     const std::filesystem::path& dataDir) {
    const std::filesystem::path store = engine::StoreFile(dataDir);
    std::vector<std::filesystem::path> progress = engine::KeyValueStore::CompanionsOf(store);
    progress.insert(progress.begin(), store);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& [flag, path] = outputs[i];
        // An empty path means that the flag was not given, since kNonEmptyPath refuses an empty
        // one typed by the user.
        if (path.empty()) continue;
        for (const std::filesystem::path& kept : progress) {
            if (!SameFile(path, kept)) continue;
            throw CLI::ValidationError(flag, "'" + path.string() + "' is the saved progress ('" +
                                                 kept.string() +
                                                 "'); writing it would destroy it (choose another file)");
        }
        // Only the outputs after this one are compared, as the earlier pairs have been checked
        // already. With trace, record and screenshot, the trace meets the other two and the
        // replay, the record meets the screenshot and the replay, and the screenshot meets the
        // replay alone. Inputs are not compared with each other.
        std::vector<std::pair<const char*, std::filesystem::path>> others(outputs.begin() + i + 1,
                                                                          outputs.end());
        others.insert(others.end(), inputs.begin(), inputs.end());
        for (const auto& [otherFlag, otherPath] : others) {
            if (otherPath.empty() || !SameFile(path, otherPath)) continue;
            throw CLI::ValidationError(flag, "'" + path.string() + "' is also the file of " + otherFlag +
                                                 "; give each its own file");
        }
    }
}

}  // namespace

// Reads a size such as "540x960" into {540, 960}, and gives nullopt for anything malformed or out
// of range. It serves both as the check of --window and as its conversion after parsing.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    const std::size_t x = text.find_first_of("xX");
    // Each side must have one to four characters. In "540x960" the x is at 3 and 7 - 3 - 1 = 3
    // characters follow. The limit also keeps the numbers far below what std::stoi would throw on.
    if (x == std::string::npos || x == 0 || x + 1 == text.size() || x > 4 || text.size() - x - 1 > 4)
        return std::nullopt;
    // The parameter is unsigned char because std::isdigit is undefined for negative values, which
    // a plain char can hold.
    const auto digits = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    };
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    // This also refuses signs, spaces and a second x: "300x400x500" leaves "400x500" as the
    // height.
    if (!digits(w) || !digits(h)) return std::nullopt;
    const int width = std::stoi(w), height = std::stoi(h);
    // The limits are inclusive: 200x200 and 7680x4320 pass, 199x960 does not.
    if (width < 200 || width > 7680 || height < 200 || height > 4320) return std::nullopt;
    return std::pair{width, height};
}

CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine result;
    AppOptions& options = result.options;
    CLI::App app{"Ringfall: guide a bouncing ball down a turning tower of rings."};
    app.set_version_flag("--version", std::string("ringfall ") + RINGFALL_VERSION);

    // The parser keeps references to these variables and writes to them during app.parse, so they
    // must live until that call has returned.
    int frames = 0;
    // Kept as text so that ParseSeed, and not the parser's own number conversion, decides what a
    // valid seed is.
    std::string seed;
    std::string dataDir;
    std::string assetsDir;
    app.add_flag("--headless", options.headless, "Run without a window or sound, on a virtual clock");
    CLI::Option* framesOption =
        app.add_option("--frames", frames, "Frames to run, then exit (headless default: 600)")
            ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    // A CLI11 validator returns an empty string to accept the value; any other text is the error
    // shown to the user.
    CLI::Option* seedOption =
        app.add_option("--seed", seed,
                       "Seed of the random source, 0 to 18446744073709551615 (default: a fresh one)")
            ->check(CLI::Validator(
                [](std::string& text) {
                    return ParseSeed(text)
                               ? std::string()
                               : "expected a whole number from 0 to 18446744073709551615, got " + text;
                },
                "UINT64"));
    CLI::Option* dataDirOption =
        app.add_option("--data-dir", dataDir,
                       "Folder of the saved progress (default: $XDG_DATA_HOME/ringfall)")
            ->check(kNonEmptyPath);
    // Unlike the folder of --data-dir, this one must already exist.
    app.add_option("--assets", assetsDir,
                   "Folder of the settings assets (default: assets/resources next to the program)")
        ->check(kNonEmptyPath)
        ->check(CLI::ExistingDirectory);
    CLI::Option* platformOption =
        app.add_option("--platform", options.platform, "Platform to behave as")
            ->check(CLI::IsMember(engine::RuntimePlatformNames(), CLI::ignore_case));

    std::string trace, screenshot;
    int level = 1;
    CLI::Option* autoplayOption =
        app.add_flag("--autoplay", options.autoplay, "Let the autopilot play (the demo and QA mode)");
    CLI::Option* levelsOption =
        app.add_option("--levels", options.levels, "Stop after this many levels have ended, won or lost")
            ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    CLI::Option* levelOption =
        app.add_option("--level", level, "Start at this level (stored as the current level)")
            ->check(CLI::Range(1, LevelManager::MAX_LEVEL));
    app.add_option("--trace", trace, "Write the game's events to this file as JSON Lines")
        ->check(kNonEmptyPath);
    app.add_option("--screenshot", screenshot, "Render --frames frames (default 30), write this PNG and exit")
        ->check(kNonEmptyPath);
    CLI::Option* sceneOption =
        app.add_option("--scene", options.scene, "Scene to start in (\"showcase\": the renderer's showcase)");
    const char* adsHelp =
        "Change the simulated ad networks for this run: fill=0, nexa.init_fail=1, admob.latency=0.2 "
        "(keys fill, show_fail, init_fail, latency, latency_min, latency_max, init_latency)";
    // Only the error text of the parse is used here; the override itself is discarded and the item
    // stays in the options as text.
    CLI::Option* adsOption =
        app.add_option("--ads", options.ads, adsHelp)
            ->check(CLI::Validator(
                [](std::string& item) {
                    std::string error;
                    return adnetworks::ParseAdOverride(item, &error) ? std::string() : error;
                },
                "KEY=VALUE"));

    std::string consent;
    CLI::Option* consentOption =
        app.add_option("--consent", consent,
                       "Answer the advertising consent question of the first start by pressing Yes or No "
                       "(the autoplay presses Yes unless told)")
            ->check(CLI::IsMember({"yes", "no"}, CLI::ignore_case));

    std::string window;
    CLI::Option* windowOption =
        app.add_option("--window", window,
                       "Window size WxH in pixels (also the screen the game lays out for headless; "
                       "default 540x960)")
            ->check(CLI::Validator(
                [](std::string& text) {
                    return ParseWindowSize(text)
                               ? std::string()
                               : "expected WxH, 200 to 7680 by 200 to 4320 pixels, got " + text;
                },
                "WxH"));

    app.add_flag("--debug-toasts", options.debugToasts,
                 "Show the debug lines as toasts where the logging settings list a toast output (with "
                 "--platform android), as a developer wants them");

    std::string record, replay;
    CLI::Option* recordOption =
        app.add_option("--record", record, "Write a replay of this run to FILE, as the run goes")
            ->check(kNonEmptyPath);
    // A new flag that shapes the run belongs in the exclusion list below, or it would be accepted
    // beside --replay. --headless, --assets and --debug-toasts are not in that list, so they can
    // be combined with a replay.
    CLI::Option* replayOption =
        app.add_option(
               "--replay", replay,
               "Replay FILE from its starting state in a temporary store: headless with --headless, else in "
               "a window; --trace, --screenshot and --frames work as in play")
            ->check(kNonEmptyPath);
    // A replay's run is the recorded one: what shapes it comes from the file.
    for (CLI::Option* shaping :
         {seedOption, autoplayOption, levelsOption, levelOption, sceneOption, platformOption, consentOption,
          adsOption, dataDirOption, recordOption, windowOption})
        replayOption->excludes(shaping);

    try {
        app.parse(argc, argv);
        // Only the game's levels end: a level budget anywhere else would never be spent.
        if (options.levels > 0 && !options.scene.empty() && options.scene != FirstSceneName()) {
            // A ValidationError is a ParseError, so throwing it inside the try reports this like
            // any mistake found by the parser itself.
            throw CLI::ValidationError("--levels", "counts the game's levels, and the scene '" +
                                                       options.scene +
                                                       "' has none (leave out --scene to play)");
        }
        // This needs all the paths, so it has to wait for the parse. For example, `--replay a.rec
        // --trace a.rec` is refused here, before the trace can overwrite the replay.
        CheckFilesApart({{"--trace", trace}, {"--record", record}, {"--screenshot", screenshot}},
                        {{"--replay", replay}}, dataDir);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive here as well, since CLI11 signals them by exceptions.
        // app.exit prints the fitting text and returns 0 for those two and another code for
        // errors. The options are incomplete at this point.
        result.exitCode = app.exit(e);
        return result;
    }
    // Paths are copied whether or not their flag was given; an empty one says that it was not.
    options.record = record;
    options.replay = replay;
    // An option tests true when it was given on the command line. `--frames 0` therefore arrives
    // as 0, while a missing flag leaves options.frames as it was; the same holds for the tests
    // below.
    if (*framesOption) options.frames = frames;
    if (*windowOption) options.window = ParseWindowSize(window);
    if (*seedOption) options.seed = ParseSeed(seed);
    options.dataDir = dataDir;
    options.assetsDir = assetsDir;
    options.trace = trace;
    options.screenshot = screenshot;
    if (*levelOption) options.level = level;
    if (*consentOption) {
        // The check on --consent ignores case but leaves the text as typed; without this step
        // "YES" would not equal "yes" and would be stored as a refusal.
        std::transform(consent.begin(), consent.end(), consent.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        options.consent = consent == "yes";
    }
    return result;
}
