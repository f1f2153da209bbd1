#include "game/ui/rating/rating_prompt.h"

#include <limits>

#include "game/gameplay/level_manager.h"
#include "game/progress/pref_manager.h"
#include "storeessentials/rating_pop_up.h"

using quillo::store::helpers::RatingPopUp;

int RatingPrompt::LevelsEnded() {
    return PrefManager::GetInt(LEVELS_ENDED_KEY, 0);
}

void RatingPrompt::Awake() {
    RatingPopUp::SetGameCountProvider(&RatingPrompt::LevelsEnded);
}

void RatingPrompt::OnEnable() {
    levelEvents_ += LevelManager::LevelStarted.Subscribe([this] { LevelManagerOnLevelStarted(); });
    levelEvents_ += LevelManager::LevelOver.Subscribe([this](bool won) { LevelManagerOnLevelOver(won); });
}

void RatingPrompt::OnDisable() {
    levelEvents_.Clear();
}

void RatingPrompt::LevelManagerOnLevelStarted() {
    counted_ = false;
}

void RatingPrompt::LevelManagerOnLevelOver(bool won) {
    if (!counted_) {
        counted_ = true;
        const int ended = LevelsEnded();
        if (ended < std::numeric_limits<int>::max()) PrefManager::SetInt(LEVELS_ENDED_KEY, ended + 1);
    }
    RatingPopUp* popUp = _popUp.get();
    if (!won || !popUp || popUp->Showing() || !RatingPopUp::Available()) return;
    popUp->Show(true);
}
