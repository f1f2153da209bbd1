#pragma once
// "tilestrip": the endless tile strip and the upside-down bounce, on their own. A target climbs
// the open side of a strip of slab tiles whose heights rise and fall with altitude; the strip
// grows above it and sheds its lowest tile below it, and a ball that falls upwards bounces off
// the underside of the lowest slab, rising to the next whenever one is dropped.
#include "engine/core/color.h"

namespace engine {
class Engine;
}

/// Registers the "tilestrip" scene and the asset type of its tuning.
void RegisterTileStripScene(engine::Engine& engine);
/// Builds the scene from "Scenes/TileStrip" and the theme it names; throws engine::AssetError
/// naming the asset when either is unusable.
void BuildTileStripScene();
