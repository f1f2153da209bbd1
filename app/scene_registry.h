#pragma once
// The scenes the executable can start in.
namespace engine {
class Engine;
}

/// Registers the game's scenes ("Start", "Main"), the renderer's "showcase" and the tile strip
/// ("tilestrip").
void RegisterScenes(engine::Engine& engine);
/// The scene the game starts in.
const char* FirstSceneName();
