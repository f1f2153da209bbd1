#include "engine/platform/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"

extern char** environ;

namespace engine {

namespace {

struct PlatformName {
    const char* flag;
    RuntimePlatform platform;
};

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
#else
    return RuntimePlatform::Linux;
#endif
}

std::string Lowercase(std::string_view text) {
    std::string lower(text);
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

Platform::~Platform() {
    Reap();
}

bool Platform::IsAllowedURL(std::string_view url) {
    if (url.empty() || url.size() > 8192) return false;
    // Spaces, controls and non-ASCII bytes have no place in a well-formed address.
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) return false;
    }
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string scheme = Lowercase(url.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "market") return false;
    const std::string_view rest = url.substr(colon + 1);
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
}

bool Platform::OpenURL(const std::string& url) {
    if (!IsAllowedURL(url)) {
        Log::Warning("OpenURL refused '" + Printable(url) +
                     "': only http, https and market addresses are opened.");
        return false;
    }
    bool opened = true;
    if (answer_) {
        opened = answer_(url);
        Log::Info(std::string("OpenURL replayed (") + (opened ? "opened" : "not opened") +
                  "), not launched: " + url);
    } else if (recordingURLs_) {
        Log::Info("OpenURL recorded, not launched: " + url);
    } else {
        const std::vector<std::string> argv = {kOpenerProgram, url};
        opened = opener_ ? opener_(argv) : Spawn(argv);
    }
    urlAnswered.Raise(url, opened);
    if (!opened) return false;
    openedURLs_.push_back(url);
    urlOpened.Raise(url);
    return true;
}

void Platform::SetOpener(Opener opener) {
    opener_ = std::move(opener);
}

bool Platform::Spawn(const std::vector<std::string>& argv) {
    Reap();
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        Log::Warning("OpenURL: could not start '" + argv[0] + "': " + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void Platform::Reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

void Platform::EndFrame() {
    if (!children_.empty()) Reap();
}

Platform& CurrentPlatform() {
    return Engine::Get().Service<Platform>();
}

}  // namespace engine
