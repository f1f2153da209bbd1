/*
 * Decides what becomes of an address the game wants opened and which platform the game is told it
 * runs on. OpenURL checks the address and then takes the first route that applies: a set answer
 * function, recording, or an opener process. Whatever cannot be settled at once waits in pending_,
 * which EndFrame goes through once a frame. Settled addresses pass through Answer, which raises
 * the events, keeps the list of opened addresses and calls the caller back. Openers that outlast
 * their patience move to children_, where Reap collects them. No lock guards these lists, so calls
 * belong on one thread.
 */
#include "engine/platform/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstring>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"

// POSIX leaves this declaration to the program. It stands outside the namespace because inside it
// would name a different variable, engine::environ.
extern char** environ;

namespace engine {

namespace {

struct PlatformName {
    const char* flag;
    RuntimePlatform platform;
};

// Flags must be lowercase, since ParseRuntimePlatform lowers only the name it is given. The order
// here is the order in which help texts and the constructor's error list them.
constexpr std::array kPlatformNames = {
    PlatformName{"android", RuntimePlatform::Android},
    PlatformName{"ios", RuntimePlatform::IPhonePlayer},
    PlatformName{"linux", RuntimePlatform::Linux},
    PlatformName{"windows", RuntimePlatform::WindowsPlayer},
    PlatformName{"osx", RuntimePlatform::OSXPlayer},
    PlatformName{"webgl", RuntimePlatform::WebGLPlayer},
};

constexpr RuntimePlatform BuildPlatform() {
#if defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::WebGLPlayer;
#else
    return RuntimePlatform::Linux;
#endif
}

std::string Lowercase(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char holding a non-ASCII byte can have.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

/// The address as it may appear in a log line.
std::string Printable(std::string_view url) {
    return Log::Printable(url);
}

const char* kOpenerProgram =
#if defined(__APPLE__)
    "open";
#else
    "xdg-open";
#endif

}  // namespace

std::string_view ToString(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Linux:
            return "Linux";
        case RuntimePlatform::WindowsPlayer:
            return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer:
            return "OSXPlayer";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
        case RuntimePlatform::WebGLPlayer:
            return "WebGLPlayer";
    }
    // Reached only by a value that matches no enumerator, such as a cast integer. Without a
    // default case, compilers can warn when a new enumerator is not handled above.
    return "Unknown";
}

std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name) {
    const std::string lower = Lowercase(name);
    for (const PlatformName& entry : kPlatformNames) {
        if (lower == entry.flag) return entry.platform;
    }
    return std::nullopt;
}

const std::vector<std::string>& RuntimePlatformNames() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        list.reserve(kPlatformNames.size());
        for (const PlatformName& entry : kPlatformNames)
            list.emplace_back(entry.flag);
        return list;
    }();
    return names;
}

Platform::Platform(const std::string& platformOverride, std::string applicationIdentifier)
    : platform_(BuildPlatform()), applicationIdentifier_(std::move(applicationIdentifier)) {
    if (!platformOverride.empty()) {
        const auto parsed = ParseRuntimePlatform(platformOverride);
        if (!parsed) {
            std::string known;
            for (const std::string& name : RuntimePlatformNames())
                known += (known.empty() ? "" : ", ") + name;
            throw InvalidOperationError("Unknown platform '" + platformOverride +
                                        "'; expected one of: " + known + ".");
        }
        platform_ = *parsed;
    }
}

// Collects without waiting, so an opener that is still running does not hold up the shutdown.
Platform::~Platform() {
    Reap();
}

bool Platform::IsAllowedURL(std::string_view url) {
    if (url.empty() || url.size() > 8192) return false;
    // Spaces, controls and non-ASCII bytes have no place in a well-formed address.
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Leaves 0x21 to 0x7e. This also keeps line breaks out of the log lines that print an
        // accepted address unchanged.
        if (byte <= 0x20 || byte >= 0x7f) return false;
    }
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string scheme = Lowercase(url.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "market") return false;
    const std::string_view rest = url.substr(colon + 1);
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
}

bool Platform::OpenURL(const std::string& url, Answered answered) {
    if (!IsAllowedURL(url)) {
        Log::Warning("OpenURL refused '" + Printable(url) +
                     "': only http, https and market addresses are opened.");
        // A refusal goes straight to the callback and not through Answer, so neither event is
        // raised for it.
        if (answered) answered(false);
        return false;
    }
    if (answer_) {
        // With nothing waiting before it, an address answered in this very frame was answered at once.
        if (pending_.empty()) {
            if (const std::optional<bool> opened = answer_(url)) {
                Answer(url, *opened, answered);
                return true;
            }
        }
        // The empty poll makes EndFrame put the question to answer_ again.
        pending_.push_back({url, std::move(answered), {}});
        return true;
    }
    if (recordingURLs_) {
        Log::Info("OpenURL recorded, not launched: " + url);
        // The callback runs inside this call, before OpenURL returns to its caller.
        Answer(url, true, answered);
        return true;
    }
    const std::vector<std::string> argv = {kOpenerProgram, url};
    OpenerPoll poll = opener_ ? opener_(argv) : Spawn(argv);
    if (!poll) {
        // Told in a later frame like any answer of the desktop, so that a replay, which hears only
        // which frame an answer came in, gives it at the same moment.
        Log::Warning("OpenURL: the opener did not start for " + Printable(url) + ".");
        poll = [] { return std::optional<bool>(false); };
    }
    // True means the address was accepted; whether it opened is known only from the later answer.
    pending_.push_back({url, std::move(answered), std::move(poll)});
    return true;
}

// Listeners hear the outcome before the caller's own callback does. A standard exception from that
// callback is logged here, so EndFrame still reaches the other waiting addresses.
void Platform::Answer(const std::string& url, bool opened, const Answered& answered) {
    if (answer_) {
        Log::Info(std::string("OpenURL replayed (") + (opened ? "opened" : "not opened") +
                  "), not launched: " + url);
    }
    urlAnswered.Raise(url, opened);
    if (opened) {
        openedURLs_.push_back(url);
        urlOpened.Raise(url);
    }
    if (!answered) return;
    try {
        answered(opened);
    } catch (const std::exception& e) {
        Log::Error("OpenURL: the answer for " + Printable(url) + " failed: " + e.what());
    }
}

void Platform::SetOpener(Opener opener) {
    opener_ = std::move(opener);
}

Platform::OpenerPoll Platform::Spawn(const std::vector<std::string>& argv) {
    Reap();
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // The pointers borrow the strings in argv, which outlive the spawn call; the null entry marks
    // the end of the vector.
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns the error number itself, so the text comes from rc and not from
        // errno.
        Log::Warning("OpenURL: could not start '" + argv[0] + "': " + std::strerror(rc));
        return {};
    }
    const auto started = std::chrono::steady_clock::now();
    // The program name is copied because argv may be gone by the time a later frame polls. The
    // captured this stays valid because the poll is kept in pending_, a member of the same object.
    return [this, pid, started, program = argv[0]]() -> std::optional<bool> {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        // The process is now collected and its id may be reused, so this poll must not run again;
        // EndFrame drops the entry as soon as it answers.
        if (ended == pid) {
            const bool opened = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!opened) {
                Log::Warning("OpenURL: '" + program + "' ended with " +
                             (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                                : std::string("a signal")) +
                             ".");
            }
            return opened;
        }
        if (ended < 0) return false;
        if (std::chrono::steady_clock::now() - started <
            std::chrono::duration<double>(kOpenerPatienceSeconds))
            return std::nullopt;
        children_.push_back(pid);  // collected whenever it ends
        return true;
    };
}

void Platform::Reap() {
    // waitpid gives 0 for a child still running, which stays listed. Its id or an error takes it
    // off the list.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

void Platform::EndFrame() {
    // Oldest first. An answer may ask for another address: it is appended, fresh, and waits for a
    // later frame like every address asked for in this one.
    for (std::size_t i = 0; i < pending_.size();) {
        Pending& waiting = pending_[i];
        if (waiting.fresh) {
            waiting.fresh = false;
            ++i;
            continue;
        }
        std::optional<bool> opened;
        if (waiting.poll) {
            opened = waiting.poll();
        } else if (answer_) {
            opened = answer_(waiting.url);
            // A recorded desktop answered in the order it was asked.
            if (!opened) break;
        } else {
            // No poll and no answer function: the function was removed while the address waited,
            // so it counts as not opened.
            opened = false;
        }
        if (!opened) {
            ++i;
            continue;
        }
        // Taken out before answering, because the callback may call OpenURL and grow pending_,
        // which would leave the reference dangling. The index stays put, as the next entry has
        // moved into this place.
        Pending done = std::move(waiting);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        Answer(done.url, *opened, done.answered);
    }
    if (!children_.empty()) Reap();
}

Platform& CurrentPlatform() {
    return Engine::Get().Service<Platform>();
}

}  // namespace engine
