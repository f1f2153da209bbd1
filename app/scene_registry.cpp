/*
 * Gathers the scene registrations in one place, the game's own first, and names the scene to start
 * in.
 */
#include "app/scene_registry.h"

#include "app/scenes/game_scenes.h"
#include "app/scenes/tile_strip_scene.h"
#include "engine/showcase/showcase_scene.h"

void RegisterScenes(engine::Engine& engine) {
    RegisterGameScenes(engine);
    engine::RegisterShowcaseScene(engine);
    RegisterTileStripScene(engine);
}

const char* FirstSceneName() {
    return "Start";
}
