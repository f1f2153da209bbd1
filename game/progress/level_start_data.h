#pragma once
// What one load of the game scene hands to the next.

enum class GameType : int {
    New = 0,             ///< A fresh run.
    ContinuesLevel = 1,  ///< The next level of a run in progress.
};

/// The game scene; the value's name is the scene's name.
enum class Scene : int { Main = 0 };

inline const char* SceneName(Scene scene) {
    switch (scene) {
        case Scene::Main:
            return "Main";
    }
    return "Main";
}

struct LevelStartData {
    int StartScore = 0;
    ::GameType GameType = ::GameType::New;
    bool operator==(const LevelStartData&) const = default;
};
