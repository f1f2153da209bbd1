#include "app/scenes/stage_tiles.h"

#include "app/scenes/game_content.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

void StageTiles::Awake() {
    // The tiles awake together once they all exist, as a template's copy does.
    engine::World::BuildScope scope(gameObject().world());
    content_->BuildStageTiles(gameObject(), pattern_, boostSlot_);
}
