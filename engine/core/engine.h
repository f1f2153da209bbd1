#pragma once
// The engine: owns the world of objects, the clocks, the routine scheduler, the scenes and the
// services, and runs one frame per Frame() call. There is no hidden loop: the host (desktop main,
// a test, a phone or web port) calls Frame() for as long as it wants frames.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application_pause.h"
#include "engine/core/errors.h"
#include "engine/core/scene_manager.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"

namespace engine {

class World;

/// Start-up settings; the command line maps onto these.
struct EngineConfig {
    bool headless = true;             ///< No window, GL or sound device; virtual clock.
    bool virtualClock = false;        ///< Frames last exactly 1/rate in a window too (repeatable runs).
    std::uint64_t seed = 1;           ///< Seed of the shared random source.
    int targetFrameRate = 60;         ///< Frames per second aimed at; headless frames last 1/rate.
    float fixedDeltaTime = 0.02f;     ///< Fixed step, seconds of game time.
    std::filesystem::path dataDir;    ///< Player data (store, screenshots); empty: the XDG default.
    std::filesystem::path assetsDir;  ///< Settings assets; empty: found next to the executable.
    std::string platform;             ///< Runtime platform override ("android", "linux", ...).
    /// The host calls Frame() once per display refresh and never blocks (a browser's animation
    /// frames): a frame does not sleep to keep the target rate.
    bool hostPaced = false;
    /// No threads besides the main one (a browser has none to give): the simulated ad networks and
    /// the Android bridge's UI thread do their work on the main thread, in the same order.
    bool singleThreaded = false;
    /// Headless, the work that only serves the picture runs too: trails lay their points and
    /// particle systems emit. Off, a headless run skips it (nothing would ever see it); tests and
    /// tools that look at those components switch it on.
    bool headlessEffects = false;
};

/// Owns one run of the game: world, clocks, routines, scenes and services. At most one lives at a
/// time (Engine::Get); made and driven on the main thread.
class Engine {
  public:
    /// Starts the clocks and seeds the shared random source from `config.seed`; no frame runs yet.
    explicit Engine(EngineConfig config = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    /// The running engine; there is at most one at a time.
    static Engine& Get() {
        if (!current_) [[unlikely]]
            detail::ThrowNoEngine();
        return *current_;
    }
    /// The running engine, or nullptr.
    static Engine* Current() { return current_; }

    /// Runs one frame: clock, tasks and scene loads, fixed steps, input, Update, routines,
    /// LateUpdate, render, deferred destroys, the services' end of frame.
    void Frame();
    /// Ends the run after the current frame: the host's loop reads quitRequested().
    void RequestQuit() { quitRequested_ = true; }
    /// Whether someone (Application::Quit, the window's close button) asked to end the run.
    bool quitRequested() const { return quitRequested_; }

    /// The start-up settings, as given.
    const EngineConfig& config() const { return config_; }
    /// Whether the picture's own work (trails, particles) runs: with a window, or headless when
    /// config().headlessEffects asks for it.
    bool runsEffects() const { return !config_.headless || config_.headlessEffects; }
    /// The objects of the loaded scenes.
    World& world() { return *world_; }
    /// The routines of every component (StartRoutine), advanced once a frame after Update.
    RoutineScheduler& routines() { return routines_; }
    /// Scene registry and loads (applied at the start of the next frame).
    SceneManager& scenes() { return scenes_; }
    /// The clocks behind Time (seconds); tests and services may set the scale and the fixed step here.
    TimeState& timeState() { return time_; }
    /// The application's pause: its reasons (window, player, advert) and the events that say so.
    ApplicationPause& pause() { return pause_; }

    /// Adds a service; hooks run in the order services were added.
    template <class T, class... Args>
    T& AddService(Args&&... args);
    /// The service of type T, or nullptr.
    template <class T>
    T* TryService() const;
    /// The service of type T; throws InvalidOperationError when absent.
    template <class T>
    T& Service() const;

    /// Tells services that the current scene is about to be destroyed.
    void NotifySceneUnloading();

    /// Decides each frame's delta time, seconds, from the one the clock measured (already capped
    /// at the longest frame): a recording notes it, a replay gives back the recorded one. Called
    /// first in every frame, before anything reads the clock. Empty: the measured delta.
    using DeltaSource = std::function<double(double measured)>;
    void SetDeltaSource(DeltaSource source) { deltaSource_ = std::move(source); }

    /// Waits, on the wall clock, for the deadline of the frame being drawn, for a renderer to call
    /// just before it shows the frame on a display without vsync: frames then reach the screen
    /// whole periods apart however long each took to draw (paced at its start, a frame that took
    /// longer to draw is shown that much later). The next frame's start then waits no more. Does
    /// nothing where the engine does not pace frames (headless, a virtual clock, a host's pacing,
    /// no target rate).
    void PaceBeforePresent();
    /// Whether frames are paced on the wall clock here (a window's own clock and a target rate).
    bool pacesFrames() const {
        return !config_.headless && !config_.virtualClock && !config_.hostPaced && time_.targetFrameRate > 0;
    }

  private:
    /// Looked up by nearly every class-wide accessor (Time, Input, the services), so read inline.
    static inline Engine* current_ = nullptr;
    // The steps of Frame(), in order.
    void AdvanceClock();
    /// Waits until this frame's deadline at `fps` frames per second (wall clock).
    void PaceFrame(int fps);
    void BeginFrame();
    void RunFixedSteps();
    void RunFixedStep();
    void RunUpdates();
    /// The services whose type overrides `hook`, in the order they were added.
    const std::vector<Subsystem*>& Hooked(ServiceHook hook) const {
        return hooked_[static_cast<std::size_t>(hook)];
    }

    EngineConfig config_;
    TimeState time_;
    ApplicationPause pause_{time_};
    RoutineScheduler routines_;
    std::unique_ptr<World> world_;
    SceneManager scenes_;
    std::vector<std::unique_ptr<Subsystem>> services_;
    /// Per hook, the services that override it: a frame calls no empty hooks.
    std::array<std::vector<Subsystem*>, kServiceHookCount> hooked_;
    /// The services by ServiceSlot<T>(): a look-up is an index, not a hashed type name.
    std::vector<Subsystem*> serviceSlots_;
    std::chrono::steady_clock::time_point startWall_;
    std::chrono::steady_clock::time_point lastFrameWall_;
    /// Frame pacing: deadlines fall `pacedFrames_` periods of `pacedRate_` after the origin.
    std::chrono::steady_clock::time_point pacingOrigin_;
    std::int64_t pacedFrames_ = 0;
    int pacedRate_ = 0;
    /// The frame being drawn has waited for its deadline already (PaceBeforePresent).
    bool pacedThisFrame_ = false;
    DeltaSource deltaSource_;
    bool quitRequested_ = false;
};

/// Throws InvalidOperationError naming the service type `type` (Engine::Service's failure).
[[noreturn]] void ThrowMissingService(const char* type);

namespace detail {
/// A fresh slot number, counting from 0 for the whole process.
std::size_t NextServiceSlot();
}  // namespace detail

/// The slot of service type T: the same number for every engine, given on first use.
template <class T>
[[gnu::always_inline]] inline std::size_t ServiceSlot() {
    static const std::size_t slot = detail::NextServiceSlot();
    return slot;
}

template <class T, class... Args>
T& Engine::AddService(Args&&... args) {
    auto service = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *service;
    const std::size_t slot = ServiceSlot<T>();
    if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = service.get();
    constexpr unsigned hooks = ServiceHooksOf<T>();
    for (int i = 0; i < kServiceHookCount; ++i) {
        if (hooks & (1u << i)) hooked_[static_cast<std::size_t>(i)].push_back(service.get());
    }
    services_.push_back(std::move(service));
    return ref;
}

// Inline wherever it is asked (input, time and the services are looked up many times a frame):
// a look-up is the slot's guard, a bound check and a load.
template <class T>
[[gnu::always_inline]] inline T* Engine::TryService() const {
    const std::size_t slot = ServiceSlot<T>();
    return slot < serviceSlots_.size() ? static_cast<T*>(serviceSlots_[slot]) : nullptr;
}

template <class T>
T& Engine::Service() const {
    T* service = TryService<T>();
    if (!service) ThrowMissingService(typeid(T).name());
    return *service;
}

}  // namespace engine
