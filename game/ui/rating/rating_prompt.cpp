#include "game/ui/rating/rating_prompt.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"
#include "game/shell/fade_effect_panel.h"
#include "game/shell/shared_ui_manager.h"
#include "storeessentials/rating_pop_up.h"

using quillo::store::helpers::RatingPopUp;

int RatingPrompt::LevelsEnded() {
    return GameManager::LevelsEnded();
}

void RatingPrompt::Awake() {
    RatingPopUp::SetGameCountProvider(&RatingPrompt::LevelsEnded);
}

void RatingPrompt::OnEnable() {
    levelEvents_ += LevelManager::LevelStarted.Subscribe([this] { LevelManagerOnLevelStarted(); });
    levelEvents_ += LevelManager::LevelOver.Subscribe([this](bool won) { LevelManagerOnLevelOver(won); });
    levelEvents_ += engine::Engine::Get().pause().reasonChanged.Subscribe(
        [this](engine::PauseReason reason, bool) { ApplicationOnPauseReasonChanged(reason); });
}

void RatingPrompt::OnDisable() {
    levelEvents_.Clear();
}

void RatingPrompt::LevelManagerOnLevelStarted() {
    turned_ = false;
    watched_ = engine::Ref<LevelManager>(due_ ? LevelManager::Instance() : nullptr);
}

void RatingPrompt::LevelManagerOnLevelOver(bool won) {
    if (won && RatingPopUp::Available()) due_ = true;
    watched_ = nullptr;
}

void RatingPrompt::ApplicationOnPauseReasonChanged(engine::PauseReason reason) {
    if (reason != engine::PauseReason::Advert) return;
    advertFrame_ = engine::Time::frameCount();
    advertSeen_ = true;
}

bool RatingPrompt::GoodMoment(const LevelManager& level) const {
    if (level.CurrentState() != LevelManager::State::Playing) return false;
    // Faded in: the fade that covered the load has gone.
    SharedUIManager* shared = SharedUIManager::Instance();
    const FadeEffectPanel* fade = shared ? shared->_fadeEffectPanel.get() : nullptr;
    if (fade && fade->Showing()) return false;
    // Not with an advert, nor in a frame one came up or went away in.
    if (engine::Engine::Get().pause().pausedFor(engine::PauseReason::Advert)) return false;
    if (advertSeen_ && advertFrame_ == engine::Time::frameCount()) return false;
    // Nothing else covers play (the pause overlay after the window went to the background...).
    const Player* ball = level.Player();
    return ball && !ball->SteeringBlocked();
}

void RatingPrompt::Update() {
    LevelManager* level = watched_.get();
    if (!due_ || !level || turned_) return;
    const Player* ball = level->Player();
    if (ball && ball->Turning()) {
        // The player is playing: the next level's start is the next moment.
        turned_ = true;
        return;
    }
    if (!GoodMoment(*level)) return;
    RatingPopUp* popUp = _popUp.get();
    due_ = false;
    watched_ = nullptr;
    if (!popUp || popUp->Showing() || !RatingPopUp::Available()) return;
    popUp->Show(true);
}
