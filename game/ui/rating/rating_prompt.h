#pragma once
// Asks for a rating at a good moment: it gives the count of levels the player has ended, won or
// lost (GameManager::LevelsEnded, kept between runs, counted by the level flow before a level's
// end is announced; a level lost and then continued counts once) to the rating pop-up as its game
// count, and after a passed level shows the pop-up when it is available. Lives beside the pop-up
// for the whole run.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/progress/game_manager.h"
#include "game/ui/rating/rating_ui.h"

namespace quillo::store::helpers {
class RatingPopUp;
}

class RatingPrompt final : public engine::Component {
  public:
    /// The rating pop-up the prompt shows.
    quillo::store::helpers::RatingPopUp* PopUp() const { return _popUp.get(); }
    /// The key the count of ended levels is kept under.
    static constexpr const char* LEVELS_ENDED_KEY = GameManager::LEVELS_ENDED_KEY;
    /// Levels ended so far, in this run and those before (0 when none is stored).
    static int LevelsEnded();

  protected:
    /// Installs LevelsEnded as the pop-up's game count.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend RatingPrompt& BuildRatingPrompt(const UiKit&, const SharedUi&);
    engine::Ref<quillo::store::helpers::RatingPopUp> _popUp;
    void LevelManagerOnLevelOver(bool won);

    engine::SubscriptionSet levelEvents_;
};
