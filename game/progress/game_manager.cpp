/*
 * Reads and writes progress through PrefManager on every call, so no score or level number is
 * cached here. LoadGame and LoadLevel both go through LoadScene, which calls RequestLoad at once
 * without a fade, or from the callback of the fade's show with one. A faded load therefore runs in
 * three steps: cover, request, then a timed uncover.
 */
#include "game/progress/game_manager.h"

#include <limits>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "game/progress/pref_manager.h"
#include "game/shell/shared_ui_manager.h"
#include "game/timing/late_call.h"

namespace {
constexpr const char* kBestScoreKey = "BestScore";
constexpr const char* kCurrentLevelKey = "CurrentLevel";
}  // namespace

int GameManager::BestScore() {
    return PrefManager::GetInt(kBestScoreKey, 0);
}

void GameManager::SetBestScore(int value) {
    // An equal score passes too: with 50 stored, 49 returns here, while 50 is written again and
    // raises the event.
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

int GameManager::LevelsEnded() {
    return PrefManager::GetInt(LEVELS_ENDED_KEY, 0);
}

void GameManager::CountLevelEnded() {
    const int ended = LevelsEnded();
    if (ended < std::numeric_limits<int>::max()) PrefManager::SetInt(LEVELS_ENDED_KEY, ended + 1);
}

void GameManager::LoadGame(const ::LevelStartData& data) {
    levelStartData_ = data;
    LoadScene(SceneName(Scene::Main), true, 0.2f);
}

void GameManager::LoadScene(const std::string& name, bool showFade, float waitTime) {
    if (!showFade) {
        RequestLoad(name, false);
        return;
    }
    GameManager* manager = Instance();
    if (!manager)
        throw engine::InvalidOperationError(
            "A scene load behind the fade needs the GameManager of the first scene.");
    FadeEffectPanel& fade = SharedUIManager::FadeEffectPanel();
    // Held as references that can read back null, because the callbacks run later, when either
    // object may be gone.
    const engine::Ref<GameManager> host(manager);
    const engine::Ref<FadeEffectPanel> cover(&fade);
    fade.Show(true, [name, waitTime, host, cover] {
        RequestLoad(name, true);
        // Hosted on the manager's own object, which survives the load that was just asked for.
        GameManager* owner = host.get();
        if (!owner) return;
        LateCall::Create(&owner->gameObject()).CallAfter(waitTime, [cover] {
            if (FadeEffectPanel* panel = cover.get()) panel->Hide(true);
        });
    });
}

void GameManager::RequestLoad(const std::string& name, bool behindFade) {
    engine::Engine::Get().scenes().LoadScene(name);
    // The loader replaces the scene at the start of the next frame, so listeners run while the old
    // one is still in place; without a manager the load goes ahead unannounced.
    if (GameManager* manager = Instance()) manager->SceneLoadRequested.Raise(name, behindFade);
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
