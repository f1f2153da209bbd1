#pragma once
// The game's two scenes: "Start" (the singletons, then on to the game) and "Main" (one level).
namespace engine {
class Engine;
}

/// Adds the game's content service and registers "Start" (build index 0) and "Main" (1).
void RegisterGameScenes(engine::Engine& engine);
/// Builds the first scene: GameManager, SharedUIManager (fade, pop-up), ResourceManager,
/// background music; it loads "Main" behind the fade.
void BuildStartScene();
/// Builds one level of the game.
void BuildMainScene();
