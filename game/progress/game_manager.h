#pragma once
// Lives for the whole run: the persisted progress (best score, current level), the start data of
// the next level, and scene loading behind the shared fade panel: the screen is covered first,
// the scene is replaced under the cover, and the cover is taken away on the first frame whose
// engine time is past the request time plus the wait.
#include <string>

#include "engine/core/event.h"
#include "game/progress/level_start_data.h"
#include "game/shell/singleton.h"

class GameManager : public Singleton<GameManager>, public IInitializable {
  public:
    /// Stored best score ("BestScore", 0 when absent).
    static int BestScore();
    /// Stores `value` unless the stored best is greater; raises TopScoreChanged when stored.
    static void SetBestScore(int value);
    /// Stored level number ("CurrentLevel", 1 when absent).
    static int CurrentLevel();
    static void SetCurrentLevel(int value);
    /// The key the count of ended levels is kept under.
    static constexpr const char* LEVELS_ENDED_KEY = "LevelsEnded";
    /// Levels ended so far, won or lost, in this run and those before (0 when none is stored).
    static int LevelsEnded();
    /// Adds one to LevelsEnded (it stays at the largest int).
    static void CountLevelEnded();
    /// Start data of the next load of the game scene (process lifetime only).
    static const ::LevelStartData& LevelStartData() { return levelStartData_; }
    /// Raised with the new best score whenever one is stored.
    static inline engine::Event<GameManager, int> TopScoreChanged;

    /// Keeps `data` for the next level and loads the game scene behind the fade.
    static void LoadGame(const ::LevelStartData& data);
    /// Loads `name` (at the start of the next frame); with `showFade`, only once the fade's show
    /// has finished, and the fade hides again once `waitTime` seconds have passed since that
    /// request. A fade load while the fade is still visible fails with InvalidOperationError and
    /// loads nothing; so does one without the first scene's GameManager and SharedUIManager.
    static void LoadScene(const std::string& name, bool showFade, float waitTime);

    /// Raised with the scene's name and whether it goes behind the fade each time this manager
    /// asks the scene loader for a scene.
    engine::Event<GameManager, const std::string&, bool> SceneLoadRequested;

    bool Initialized() const override { return initialized_; }
    void Init() override;

  protected:
    void Awake() override;

  private:
    /// Asks the scene loader for `name` and tells the listeners.
    static void RequestLoad(const std::string& name, bool behindFade);

    static inline ::LevelStartData levelStartData_{};
    bool initialized_ = false;
};

/// Loads the game scene when it starts.
class LoadLevel : public engine::Component {
  public:
    void Start() override;
};
