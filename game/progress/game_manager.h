#pragma once
// Lives for the whole run: the persisted progress (best score, current level), the start data of
// the next level, and scene loading (behind the fade panel when one is registered).
#include <string>

#include "engine/core/event.h"
#include "game/progress/level_start_data.h"
#include "game/progress/singleton.h"

class GameManager : public Singleton<GameManager>, public IInitializable {
  public:
    /// Stored best score ("BestScore", 0 when absent).
    static int BestScore();
    /// Stores `value` unless the stored best is greater; raises TopScoreChanged when stored.
    static void SetBestScore(int value);
    /// Stored level number ("CurrentLevel", 1 when absent).
    static int CurrentLevel();
    static void SetCurrentLevel(int value);
    /// Start data of the next load of the game scene (process lifetime only).
    static const ::LevelStartData& LevelStartData() { return levelStartData_; }
    /// Raised with the new best score whenever one is stored.
    static inline engine::Event<GameManager, int> TopScoreChanged;

    /// Keeps `data` for the next level and loads the game scene behind the fade.
    static void LoadGame(const ::LevelStartData& data);
    /// Loads `name`; with `showFade`, behind the fade panel, hidden again `waitTime` seconds after
    /// the load was requested.
    static void LoadScene(const std::string& name, bool showFade, float waitTime);

    bool Initialized() const override { return initialized_; }
    void Init() override;

  protected:
    void Awake() override;

  private:
    static inline ::LevelStartData levelStartData_{};
    bool initialized_ = false;
};

/// Loads the game scene when it starts.
class LoadLevel : public engine::Component {
  public:
    void Start() override;
};
