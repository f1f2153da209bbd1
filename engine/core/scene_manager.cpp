/*
 * Keeps the named scene builders and swaps scenes in two steps. LoadScene only records a known
 * name; ProcessPendingLoad later unloads the current scene, runs the new builder inside a build
 * scope and raises the events. Entries are never removed, so a name accepted by LoadScene still
 * has an index when the load runs.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void SceneManager::RegisterScene(std::string name, Builder builder) {
    for (auto& entry : scenes_) {
        if (entry.name == name) {
            // Registering a name again swaps the builder and keeps the build index.
            entry.builder = std::move(builder);
            return;
        }
    }
    scenes_.push_back(Entry{std::move(name), std::move(builder)});
}

bool SceneManager::HasScene(const std::string& name) const {
    return BuildIndexOf(name) >= 0;
}

int SceneManager::BuildIndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' cannot be loaded: no scene of that name is registered.");
        return;
    }
    // A second request before the load runs replaces the first.
    pending_ = name;
}

void SceneManager::ProcessPendingLoad() {
    if (!pending_) return;
    // Copied and cleared before the work, so a LoadScene made by the builder or a listener stays
    // queued for the next call.
    const std::string name = *pending_;
    pending_.reset();
    const int index = BuildIndexOf(name);
    engine_->NotifySceneUnloading();
    World& world = engine_->world();
    world.UnloadScene();
    active_ = Scene{name, index};
    std::string failure;
    {
        // The braces end the build scope before either event is raised, so listeners run outside
        // it.
        World::BuildScope scope(world);
        try {
            scenes_[static_cast<std::size_t>(index)].builder();
        } catch (const std::exception& e) {
            failure = e.what();
            Log::Error("Building scene '" + name + "' failed: " + failure);
        }
    }
    if (!failure.empty()) {
        buildFailed.RaiseCatching(
            [&](const char* what) {
                Log::Error("A build-failed listener of '" + name + "' failed: " + what);
            },
            active_, failure);
    }
    // Listeners are independent of one another: one failing does not keep the others uninformed.
    sceneLoaded.RaiseCatching(
        [&](const char* what) { Log::Error("A scene-loaded listener of '" + name + "' failed: " + what); },
        active_);
}

}  // namespace engine
