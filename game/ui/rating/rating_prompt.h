#pragma once
// Asks for a rating at a good moment: it counts the levels the player has ended, won or lost
// ("LevelsEnded", kept between runs; a level lost and then continued counts once), gives that
// count to the rating pop-up as its game count, and after a passed level shows the pop-up when
// it is available. Lives beside the pop-up for the whole run.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/ui/rating/rating_ui.h"

namespace quillo::store::helpers {
class RatingPopUp;
}

class RatingPrompt final : public engine::Component {
  public:
    /// The rating pop-up the prompt shows.
    quillo::store::helpers::RatingPopUp* PopUp() const { return _popUp.get(); }
    /// The key the count of ended levels is kept under.
    static constexpr const char* LEVELS_ENDED_KEY = "LevelsEnded";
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
    void LevelManagerOnLevelStarted();
    void LevelManagerOnLevelOver(bool won);

    engine::SubscriptionSet levelEvents_;
    /// Whether the level being played has been counted (a continue ends it a second time).
    bool counted_ = false;
};
