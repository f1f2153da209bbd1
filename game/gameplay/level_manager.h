#pragma once
// Runs one level: theme, level number and carried score, generation, the ball's events, combos
// and points, breaking stages under a boosted ball, winning and losing, and continuing a lost run.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "game/gameplay/scoring_details.h"
#include "game/progress/level_start_data.h"
#include "game/skins/theme.h"

namespace engine {
class AudioClip;
class Collider;
class Material;
class SpriteRenderer;
}  // namespace engine
class CameraFollower;
class LevelCreator;
class Player;
class Stage;

class LevelManager : public engine::Component {
  public:
    enum class State { WaitingForStart = 0, Playing = 1, Over = 2 };
    /// Height of the revived ball above the start stage a continue inserts, world units.
    static constexpr float kContinueHeightAboveStage = 2.f;
    /// Seconds of game time from a win to the reload into the next level.
    static constexpr double kReloadDelaySeconds = 1.5;

    // Scene settings.
    engine::Ref<::Player> _player;
    std::shared_ptr<engine::AudioClip> _gotPointClip, _winClip;
    engine::Prefab<Stage> _startStage;
    engine::Ref<CameraFollower> _cameraFollower;
    std::shared_ptr<engine::Material> _enemyMaterial, _platformMaterial, _rodMaterial;
    engine::Ref<engine::SpriteRenderer> _bgRenderer;
    const ThemeGroup* _themeGroup = nullptr;

    /// The highest level number; a higher stored level plays this one. Far beyond any level a
    /// player reaches, and small enough that level x combo and the level after it fit an int.
    static constexpr int MAX_LEVEL = 1'000'000;

    /// The most recently created level flow (never cleared).
    static LevelManager* Instance() { return instance_.get(); }

    static inline engine::Event<LevelManager, int, const ScoringDetails&> GotScore;
    static inline engine::Event<LevelManager, int> ScoreChanged;
    static inline engine::Event<LevelManager> LevelStarted;
    static inline engine::Event<LevelManager, bool> LevelOver;
    static inline engine::Event<LevelManager> LevelContinued;

    /// Wires the ball and the stages and starts play.
    void StartTheGame();
    /// Resumes a lost level (only while Over); refused with InvalidOperationError, changing
    /// nothing, when no stage is current (after a win).
    void ContinueTheGame();

    ::Player* Player() const { return _player.get(); }
    int Score() const { return _score; }
    /// The score the level started with (carried over from the level before, or 0).
    int StartScore() const { return startScore_; }
    ::GameType GameType() const { return gameType_; }
    Stage* CurrentStage() const;
    Stage* NextStage() const;
    int Level() const { return level_; }
    int TotalStageCount() const { return totalStageCount_; }
    State CurrentState() const { return state_; }
    int PlayCount() const { return playCount_; }
    /// The best score stored before the level's last loss (which stores a beaten one before it is
    /// announced): what the failed panel tells a new record by.
    int BestScoreBefore() const { return bestScoreBefore_; }
    /// Share of the level's stages taken or broken; 0 before the stages are counted.
    float Progress() const;
    engine::Color BallNormalColor() const;
    /// The applied theme.
    const ::Theme& Theme() const { return _theme; }
    /// Applies a theme: shared materials, background, ball colour.
    void SetTheme(const ::Theme& theme);
    int ComboCount() const { return _comboCount; }
    LevelCreator* Creator() const { return _levelCreator.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void SetScore(int value);
    void TakeCurrentStage();
    void GetScore(bool enemyHit);
    void OverTheGame(bool won);
    void SetPlayerAndRodForContinue();
    void Subscribe(Stage& stage);
    void PlayerOnBounced(engine::Collider& collider);
    void PlayerOnCollisionEntered(engine::Collider& collider, bool bottom);
    void PlayerOnDied();
    void PlayerOnBoostedStageChanged(bool boosted);
    void StageOnBroke(Stage& stage);

    static inline engine::Ref<LevelManager> instance_;

    engine::Ref<LevelCreator> _levelCreator;
    ::GameType gameType_ = ::GameType::New;
    std::vector<engine::Ref<Stage>> _stages;
    int level_ = 1;
    int totalStageCount_ = 0;
    State state_ = State::WaitingForStart;
    int playCount_ = 1;
    int _comboCount = 0;
    int _score = 0;
    int bestScoreBefore_ = 0;
    bool endCounted_ = false;  ///< A continued level that ends again counts once.
    int startScore_ = 0;
    ::Theme _theme;
    engine::SubscriptionSet subscriptions_;
};
