#include "game/ui/rating/rating_prompt.h"

#include "game/gameplay/level_manager.h"
#include "storeessentials/rating_pop_up.h"

using quillo::store::helpers::RatingPopUp;

int RatingPrompt::LevelsEnded() {
    return GameManager::LevelsEnded();
}

void RatingPrompt::Awake() {
    RatingPopUp::SetGameCountProvider(&RatingPrompt::LevelsEnded);
}

void RatingPrompt::OnEnable() {
    levelEvents_ += LevelManager::LevelOver.Subscribe([this](bool won) { LevelManagerOnLevelOver(won); });
}

void RatingPrompt::OnDisable() {
    levelEvents_.Clear();
}

void RatingPrompt::LevelManagerOnLevelOver(bool won) {
    RatingPopUp* popUp = _popUp.get();
    if (!won || !popUp || popUp->Showing() || !RatingPopUp::Available()) return;
    popUp->Show(true);
}
