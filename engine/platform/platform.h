#pragma once
// What the game asks of the device: which platform it runs on (overridable from the command line
// so the Android paths run on the desktop), its application identifier, and opening a web or
// store address in the desktop's opener without ever going through a shell. Runs that no person
// watches (headless, tests, autoplay) record the addresses instead of launching anything.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"

namespace engine {

enum class RuntimePlatform { Linux, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGLPlayer };

/// The enumerator's name ("Android", "IPhonePlayer").
std::string_view ToString(RuntimePlatform platform);
/// The platform for a command-line name ("android", "ios", "linux", "windows", "osx", "webgl",
/// any case); nullopt when unknown.
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name);
/// The names ParseRuntimePlatform accepts, for help texts.
const std::vector<std::string>& RuntimePlatformNames();

class Platform : public Subsystem {
  public:
    /// Receives the opener's argument vector; returns whether it started.
    using Opener = std::function<bool(const std::vector<std::string>& argv)>;

    /// `platformOverride` empty: the platform this build runs on; an unknown name throws
    /// InvalidOperationError listing the known ones.
    explicit Platform(const std::string& platformOverride, std::string applicationIdentifier = "");
    ~Platform() override;

    RuntimePlatform platform() const { return platform_; }
    /// The platform's enumerator name.
    std::string platformName() const { return std::string(ToString(platform_)); }
    const std::string& applicationIdentifier() const { return applicationIdentifier_; }

    /// Opens an http, https or market address with the desktop opener (xdg-open), spawned with
    /// an argument vector; anything else is refused with a warning. While recording, the address
    /// is only noted. True when the opener started or the address was recorded.
    bool OpenURL(const std::string& url);
    /// Replaces the opener (tests record instead of spawning); an empty one restores the default.
    void SetOpener(Opener opener);
    /// True for the addresses OpenURL passes on.
    static bool IsAllowedURL(std::string_view url);
    /// Whether addresses are recorded instead of launched (on for headless engines from the
    /// start; the host switches it on for autoplay).
    bool recordingURLs() const { return recordingURLs_; }
    void SetRecordingURLs(bool recording) { recordingURLs_ = recording; }
    /// Every address OpenURL has passed on (launched or recorded), oldest first.
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    /// Raised with each address OpenURL has passed on, launched or recorded.
    Event<Platform, const std::string&> urlOpened;
    /// Raised with each address that passed the checks and whether it opened: what the game
    /// learnt from the desktop (a recording notes it).
    Event<Platform, const std::string&, bool> urlAnswered;
    /// Answers, in place of the opener, whether an address opens; nothing is launched (a replay
    /// answers as the recorded run's desktop did). Empty: the opener, or recording, decides.
    void SetOpenAnswer(std::function<bool(const std::string& url)> answer) { answer_ = std::move(answer); }

    /// Collects opener processes that have finished.
    void EndFrame() override;

  private:
    bool Spawn(const std::vector<std::string>& argv);
    void Reap();

    RuntimePlatform platform_;
    std::string applicationIdentifier_;
    Opener opener_;
    std::function<bool(const std::string&)> answer_;
    bool recordingURLs_ = false;
    std::vector<std::string> openedURLs_;
    std::vector<pid_t> children_;
};

/// The running engine's platform service.
Platform& CurrentPlatform();

}  // namespace engine
