#pragma once
// The game's scenes, registered by name with the engine.
namespace engine {
class Engine;
}

/// Registers every scene of the game; the first one registered is the one the game starts in.
void RegisterScenes(engine::Engine& engine);
/// Name of the scene the game starts in.
const char* FirstSceneName();
