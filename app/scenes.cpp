#include "app/scenes.h"

#include "engine/core/engine.h"

void RegisterScenes(engine::Engine& engine) {
    // The first scene is empty until the game's own scenes are added.
    engine.scenes().RegisterScene("Start", [] {});
}

const char* FirstSceneName() {
    return "Start";
}
