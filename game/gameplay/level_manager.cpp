#include "game/gameplay/level_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/camera_follower.h"
#include "game/gameplay/layers.h"
#include "game/gameplay/level_creator.h"
#include "game/gameplay/player.h"
#include "game/gameplay/sound_effects.h"
#include "game/gameplay/stage.h"
#include "game/progress/game_manager.h"
#include "game/skins/extensions.h"
#include "game/skins/theme_preference.h"
#include "game/timing/late_call.h"

void LevelManager::Awake() {
    instance_ = engine::Ref<LevelManager>(this);
    if (::Player* player = _player.get()) player->Init();
    // The random theme is drawn whatever the player's preference, so the shared random source
    // runs the same sequence (and the level is built the same) with high contrast on or off.
    ::Theme theme = _themeGroup ? Extensions::GetRandom(*_themeGroup) : ::Theme{};
    if (_themeGroup && ThemePreference::AlwaysHighContrast()) {
        if (const ::Theme* clear = ThemePreference::HighContrastTheme(*_themeGroup)) theme = *clear;
    }
    SetTheme(theme);
    gameType_ = GameManager::LevelStartData().GameType;
    const int stored = GameManager::CurrentLevel();
    if (stored > MAX_LEVEL) {
        engine::Log::Warning("The stored level " + std::to_string(stored) +
                             " is beyond the last level; playing level " + std::to_string(MAX_LEVEL) + ".");
    }
    level_ = std::clamp(stored, 1, MAX_LEVEL);
    SetScore(GameManager::LevelStartData().StartScore);
    startScore_ = _score;
}

void LevelManager::Start() {
    _levelCreator = engine::Ref<LevelCreator>(engine::Engine::Get().world().FindObjectOfType<LevelCreator>());
    LevelCreator* creator = _levelCreator.get();
    if (!creator) throw engine::InvalidOperationError("The level scene has no LevelCreator.");
    creator->Level = level_;
    creator->Init();
    if (::Player* player = _player.get()) player->SetRod(&creator->transform());
    StartTheGame();
}

void LevelManager::SetTheme(const ::Theme& theme) {
    if (_enemyMaterial) _enemyMaterial->SetColor(theme.enemyColor);
    if (_platformMaterial) _platformMaterial->SetColor(theme.platformColor);
    if (_rodMaterial) _rodMaterial->SetColor(theme.rodColor);
    if (engine::SpriteRenderer* bg = _bgRenderer.get()) bg->SetSprite(theme.background);
    if (::Player* player = _player.get()) player->SetNormalColor(theme.ballColor);
    _theme = theme;
}

void LevelManager::SetScore(int value) {
    if (value == _score) return;
    _score = value;
    ScoreChanged.Raise(value);
}

Stage* LevelManager::CurrentStage() const {
    for (const auto& stage : _stages)
        return stage.get();
    return nullptr;
}

Stage* LevelManager::NextStage() const {
    return _stages.size() < 2 ? nullptr : _stages[1].get();
}

float LevelManager::Progress() const {
    if (totalStageCount_ == 0) return 0.f;
    return static_cast<float>(totalStageCount_ - static_cast<int>(_stages.size())) /
           static_cast<float>(totalStageCount_);
}

engine::Color LevelManager::BallNormalColor() const {
    ::Player* player = _player.get();
    return player ? player->NormalColor() : engine::Color::White();
}

void LevelManager::StartTheGame() {
    ::Player& player = *_player;
    subscriptions_ += player.Died.Subscribe([this] { PlayerOnDied(); });
    subscriptions_ +=
        player.BoostedStageChanged.Subscribe([this](bool b) { PlayerOnBoostedStageChanged(b); });
    subscriptions_ += player.Bounced.Subscribe([this](engine::Collider& c) { PlayerOnBounced(c); });
    subscriptions_ += player.CollisionEntered.Subscribe(
        [this](engine::Collider& c, bool bottom) { PlayerOnCollisionEntered(c, bottom); });
    for (Stage* stage : _levelCreator->Stages()) {
        _stages.emplace_back(stage);
        Subscribe(*stage);
    }
    totalStageCount_ = static_cast<int>(_stages.size());
    player.SetActiveFlag(true);
    state_ = State::Playing;
    if (CameraFollower* camera = _cameraFollower.get()) camera->SetTarget(&player.transform());
    LevelStarted.Raise();
}

void LevelManager::Subscribe(Stage& stage) {
    subscriptions_ += stage.Broke.Subscribe([this](Stage& s) { StageOnBroke(s); });
}

void LevelManager::Update() {
    if (state_ != State::Playing) return;
    Stage* current = CurrentStage();
    ::Player* player = _player.get();
    if (!current || !player) return;
    if (player->transform().positionY() < current->transform().positionY()) TakeCurrentStage();
}

void LevelManager::TakeCurrentStage() {
    Stage* current = CurrentStage();
    if (!current) return;
    _comboCount += 1;
    current->Take();
    _stages.erase(_stages.begin());
    GetScore(false);
    if (_comboCount >= 3) _player->SetBoosted(true);
}

void LevelManager::GetScore(bool enemyHit) {
    // A long run at a high level reaches the top of an int: the score stays there.
    constexpr std::int64_t top = std::numeric_limits<int>::max();
    const int points = static_cast<int>(std::min(std::int64_t{level_} * _comboCount, top));
    SetScore(static_cast<int>(std::min(std::int64_t{_score} + points, top)));
    if (engine::Camera* camera = engine::Camera::main())
        PlaySoundEffect(_gotPointClip, camera->transform().position(), 0.35f);
    ScoringDetails details;
    details.ScoreType = ScoringDetails::Type::Break;
    details.Combo = _comboCount;
    details.IsEnemyHit = enemyHit;
    GotScore.Raise(points, details);
}

void LevelManager::PlayerOnBounced(engine::Collider&) {
    if (_player->Boosted()) {
        if (Stage* current = CurrentStage()) current->Break();
        _player->SetBoosted(false);
    }
    _comboCount = 0;
}

void LevelManager::StageOnBroke(Stage& stage) {
    if (&stage != CurrentStage()) throw engine::InvalidOperationError();
    if (_comboCount == 0) _comboCount = 1;
    _stages.erase(_stages.begin());
    GetScore(false);
}

void LevelManager::PlayerOnCollisionEntered(engine::Collider& collider, bool bottom) {
    if (bottom && collider.gameObject().layer() == Layer::EndPoint) {
        TakeCurrentStage();
        OverTheGame(true);
    }
}

void LevelManager::PlayerOnDied() {
    OverTheGame(false);
}

// The level flow listens to the boost in its wiring order but has nothing to do with it: the ball
// switches its own look, and the interface reads the ball.
void LevelManager::PlayerOnBoostedStageChanged(bool) {}

void LevelManager::OverTheGame(bool won) {
    ::Player& player = *_player;
    if (player.Active()) player.SetActive(false);
    state_ = State::Over;
    // What the end changes in the saved progress (the next level after a win, a beaten best score
    // after a loss, the count of ended levels) is stored, and the next level asked for, before
    // anyone hears of it: a process killed right after the announcement, or a listener that
    // fails, loses nothing.
    if (won) {
        if (engine::Camera* camera = engine::Camera::main())
            PlaySoundEffect(_winClip, camera->transform().position(), 0.6f);
        GameManager::SetCurrentLevel(level_ + 1);
        const ::LevelStartData next{_score, ::GameType::ContinuesLevel};
        LateCall::Create(&gameObject()).CallAfter(kReloadDelaySeconds, [next] {
            GameManager::LoadGame(next);
        });
    } else {
        bestScoreBefore_ = GameManager::BestScore();
        if (_score > bestScoreBefore_) GameManager::SetBestScore(_score);
    }
    if (!endCounted_) {
        endCounted_ = true;
        GameManager::CountLevelEnded();
    }
    LevelOver.Raise(won);
}

void LevelManager::ContinueTheGame() {
    if (state_ != State::Over) return;
    // After a win no stage is left to revive the ball above: refused before anything changes.
    if (!CurrentStage()) throw engine::InvalidOperationError("A continue needs a current stage.");
    state_ = State::Playing;
    SetPlayerAndRodForContinue();
    playCount_ += 1;
    LevelContinued.Raise();
}

void LevelManager::SetPlayerAndRodForContinue() {
    Stage* current = CurrentStage();
    if (!current) throw engine::InvalidOperationError("A continue needs a current stage.");
    LevelCreator& creator = *_levelCreator;
    const engine::Vec3 at = current->transform().position() + engine::kUp * creator.Space();
    Stage& revived =
        _startStage.Instantiate(at, engine::Quat(1.f, 0.f, 0.f, 0.f), current->transform().parent());
    _stages.insert(_stages.begin(), engine::Ref<Stage>(&revived));
    Subscribe(revived);

    // The ball goes back up above the inserted start stage, at the height it had above the stage it
    // died on: it lands on the safe stage, which is not taken from under it at once.
    ::Player& player = *_player;
    player.transform().SetParent(nullptr, true);
    const engine::Vec3 p = player.transform().position();
    player.transform().SetPosition(
        engine::Vec3(p.x, revived.transform().position().y + kContinueHeightAboveStage, p.z));
    if (player.IsDied()) player.SetIsDied(false);  // writing false raises nothing
    if (CameraFollower* camera = _cameraFollower.get()) {
        camera->SetFollowY(player.transform().position().y);
        camera->SetTargetY(camera->FollowY());
        camera->SetTarget(&player.transform());
    }
}
