#pragma once
// Scenes are built by registered builders and loaded by name at the start of the next frame:
// every object not kept across loads is destroyed, the builder runs (Awake/OnEnable of what it
// creates run when it returns), then `sceneLoaded` is raised.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class Engine;

/// A scene as loaded: its registered name and build index.
struct Scene {
    /// The name it was registered under; empty before any load.
    std::string name;
    int buildIndex = -1;  ///< Order of registration; -1 before any scene is loaded.
    /// Whether this names a loaded scene (false before the first load).
    bool IsValid() const { return buildIndex >= 0; }
};

/// The Engine's scene registry and loader (`engine.scenes()`).
class SceneManager {
  public:
    /// Makes the scene's objects; runs inside a build (see World::BeginBuild).
    using Builder = std::function<void()>;

    /// Loads run in `engine`'s world.
    explicit SceneManager(Engine& engine) : engine_(&engine) {}

    /// Registers a scene; its build index is the number of scenes registered before it.
    void RegisterScene(std::string name, Builder builder);
    /// Whether a scene of this name is registered.
    bool HasScene(const std::string& name) const;
    /// Build index of a registered scene, or -1.
    int BuildIndexOf(const std::string& name) const;
    /// Asks for `name` to replace the current scene at the start of the next frame. An unknown
    /// name is logged as an error and changes nothing.
    void LoadScene(const std::string& name);
    /// Whether a LoadScene waits for the next frame.
    bool loadPending() const { return pending_.has_value(); }
    /// The scene currently loaded.
    const Scene& activeScene() const { return active_; }

    /// Raised after a scene has been built, with that scene.
    Event<SceneManager, const Scene&> sceneLoaded;
    /// Raised when a scene's builder throws, with the scene and the error, before `sceneLoaded`:
    /// the scene then holds only what the builder made before it failed.
    Event<SceneManager, const Scene&, const std::string&> buildFailed;

    /// Carries out a pending load (phase 1 of the frame).
    void ProcessPendingLoad();

  private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    Engine* engine_;
    std::vector<Entry> scenes_;
    std::optional<std::string> pending_;
    Scene active_;
};

}  // namespace engine
