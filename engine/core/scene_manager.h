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

struct Scene {
    std::string name;
    int buildIndex = -1;  ///< Order of registration; -1 before any scene is loaded.
    bool IsValid() const { return buildIndex >= 0; }
};

class SceneManager {
  public:
    using Builder = std::function<void()>;

    explicit SceneManager(Engine& engine) : engine_(&engine) {}

    /// Registers a scene; its build index is the number of scenes registered before it.
    void RegisterScene(std::string name, Builder builder);
    bool HasScene(const std::string& name) const;
    /// Build index of a registered scene, or -1.
    int BuildIndexOf(const std::string& name) const;
    /// Asks for `name` to replace the current scene at the start of the next frame. An unknown
    /// name is logged as an error and changes nothing.
    void LoadScene(const std::string& name);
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
