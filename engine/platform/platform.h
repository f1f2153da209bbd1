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
    /// What an opener says of the address it was given: nullopt while it is still at work, then
    /// whether the address opened.
    using OpenerPoll = std::function<std::optional<bool>()>;
    /// Starts an opener on its argument vector and returns how to learn its outcome (asked once a
    /// frame, from the frame after the start), or an empty function when it could not start.
    using Opener = std::function<OpenerPoll(const std::vector<std::string>& argv)>;
    /// Told once whether an address opened.
    using Answered = std::function<void(bool opened)>;
    /// Answers, in place of the opener, whether an address opens: nullopt while the answer has not
    /// come (it is asked again at the end of each frame, oldest address first).
    using OpenAnswer = std::function<std::optional<bool>(const std::string& url)>;

    /// Seconds of wall time after which an opener still at work counts as having opened the
    /// address: a desktop opener that starts the browser itself runs until the browser closes.
    static constexpr double kOpenerPatienceSeconds = 3.0;

    /// `platformOverride` empty: the platform this build runs on; an unknown name throws
    /// InvalidOperationError listing the known ones.
    explicit Platform(const std::string& platformOverride, std::string applicationIdentifier = "");
    ~Platform() override;

    RuntimePlatform platform() const { return platform_; }
    /// The platform's enumerator name.
    std::string platformName() const { return std::string(ToString(platform_)); }
    const std::string& applicationIdentifier() const { return applicationIdentifier_; }

    /// Opens an http, https or market address with the desktop opener (xdg-open), spawned with
    /// an argument vector; anything else is refused with a warning. `answered` learns once whether
    /// the address opened: at once when it is refused or recorded, else at the end of a later
    /// frame, when the opener has exited (opened: exit status 0), could not start, or has run for
    /// kOpenerPatienceSeconds; the frame never waits for it. False when the address was refused.
    bool OpenURL(const std::string& url, Answered answered = {});
    /// Replaces the opener (tests answer instead of spawning); an empty one restores the default.
    void SetOpener(Opener opener);
    /// True for the addresses OpenURL passes on.
    static bool IsAllowedURL(std::string_view url);
    /// Whether addresses are recorded instead of launched (on for headless engines from the
    /// start; the host switches it on for autoplay). A recorded address counts as opened.
    bool recordingURLs() const { return recordingURLs_; }
    void SetRecordingURLs(bool recording) { recordingURLs_ = recording; }
    /// Every address that opened (launched or recorded), oldest first.
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    /// Addresses whose opener has not answered yet.
    std::size_t pendingURLs() const { return pending_.size(); }

    /// Raised with each address that opened, launched or recorded.
    Event<Platform, const std::string&> urlOpened;
    /// Raised with each address that passed the checks and whether it opened, when that is known:
    /// what the game learnt from the desktop (a recording notes it).
    Event<Platform, const std::string&, bool> urlAnswered;
    /// Answers in place of the opener; nothing is launched (a replay answers as the recorded run's
    /// desktop did, in the frames it did). Empty: the opener, or recording, decides.
    void SetOpenAnswer(OpenAnswer answer) { answer_ = std::move(answer); }

    /// Hands on the answers that have come, and collects opener processes that have finished.
    void EndFrame() override;

  private:
    struct Pending {
        std::string url;
        Answered answered;
        OpenerPoll poll;    ///< Empty when the open answer speaks for it.
        bool fresh = true;  ///< Asked for in this frame: its answer comes in a later one.
    };

    OpenerPoll Spawn(const std::vector<std::string>& argv);
    /// Tells the game the outcome of `url`.
    void Answer(const std::string& url, bool opened, const Answered& answered);
    void Reap();

    RuntimePlatform platform_;
    std::string applicationIdentifier_;
    Opener opener_;
    OpenAnswer answer_;
    bool recordingURLs_ = false;
    std::vector<std::string> openedURLs_;
    std::vector<Pending> pending_;
    std::vector<pid_t> children_;
};

/// The running engine's platform service.
Platform& CurrentPlatform();

}  // namespace engine
