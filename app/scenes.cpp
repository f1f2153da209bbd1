/*
 * Registers the scenes in a fixed order, which sets the build indices that BackgroundMusic's
 * allowed scenes hold.
 */
#include "app/scenes.h"

#include "app/content/game_scenes.h"
#include "app/content/tile_strip_scene.h"
#include "engine/showcase/showcase_scene.h"

void RegisterScenes(engine::Engine& engine) {
    RegisterGameScenes(engine);
    engine::RegisterShowcaseScene(engine);
    RegisterTileStripScene(engine);
}

const char* FirstSceneName() {
    return "Start";
}
