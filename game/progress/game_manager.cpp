#include "game/progress/game_manager.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "game/progress/pref_manager.h"

namespace {
constexpr const char* kBestScoreKey = "BestScore";
constexpr const char* kCurrentLevelKey = "CurrentLevel";
}  // namespace

int GameManager::BestScore() {
    return PrefManager::GetInt(kBestScoreKey, 0);
}

void GameManager::SetBestScore(int value) {
    if (BestScore() > value) return;
    PrefManager::SetInt(kBestScoreKey, value);
    TopScoreChanged.Raise(value);
}

int GameManager::CurrentLevel() {
    return PrefManager::GetInt(kCurrentLevelKey, 1);
}

void GameManager::SetCurrentLevel(int value) {
    PrefManager::SetInt(kCurrentLevelKey, value);
}

void GameManager::LoadGame(const ::LevelStartData& data) {
    levelStartData_ = data;
    LoadScene(SceneName(Scene::Main), true, 0.2f);
}

void GameManager::LoadScene(const std::string& name, bool showFade, float waitTime) {
    // The shared fade panel belongs to the interface layer, which is not part of this build yet:
    // until it is, a load asked with a fade is carried out without the cover.
    (void)showFade;
    (void)waitTime;
    engine::Engine::Get().scenes().LoadScene(name);
}

void GameManager::Awake() {
    Singleton<GameManager>::Awake();
    Init();
}

void GameManager::Init() {
    if (initialized_) return;
    engine::Application::SetTargetFrameRate(60);
    initialized_ = true;
}

void LoadLevel::Start() {
    GameManager::LoadScene(SceneName(Scene::Main), true, 0.2f);
}
