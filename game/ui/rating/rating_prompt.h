#pragma once
// Asks for a rating at a good moment: it gives the count of levels the player has ended, won or
// lost (GameManager::LevelsEnded, kept between runs, counted by the level flow before a level's
// end is announced; a level lost and then continued counts once) to the rating pop-up as its game
// count, and once a passed level has made the pop-up
// available, shows it when the next level has faded in, before the player's first drag there:
// never over the pass panel, under an advert or in the frame one opens or closes, and not while
// another panel covers play (it waits for the next level then, or when the player has already
// started turning). While it is up the interface holds the ball's steering. Lives beside the
// pop-up for the whole run.
#include <cstdint>

#include "engine/core/application_pause.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/progress/game_manager.h"
#include "game/ui/rating/rating_ui.h"

namespace quillo::store::helpers {
class RatingPopUp;
}
class LevelManager;

class RatingPrompt final : public engine::Component {
  public:
    /// The rating pop-up the prompt shows.
    quillo::store::helpers::RatingPopUp* PopUp() const { return _popUp.get(); }
    /// The key the count of ended levels is kept under.
    static constexpr const char* LEVELS_ENDED_KEY = GameManager::LEVELS_ENDED_KEY;
    /// Levels ended so far, in this run and those before (0 when none is stored).
    static int LevelsEnded();
    /// Whether a passed level has made the pop-up due and it waits for the next level's start.
    bool Due() const { return due_; }

    void Update() override;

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
    void ApplicationOnPauseReasonChanged(engine::PauseReason reason);
    /// Whether the level in play is at the moment the pop-up may come up.
    bool GoodMoment(const LevelManager& level) const;

    engine::SubscriptionSet levelEvents_;
    /// A passed level made the pop-up available: it is shown at a later level's start.
    bool due_ = false;
    /// The level started after the one that made it due; the prompt watches for its moment.
    engine::Ref<LevelManager> watched_;
    /// The player has turned the tower in the watched level: its moment has passed.
    bool turned_ = false;
    /// The last frame an advert came up or went away in.
    std::uint64_t advertFrame_ = 0;
    bool advertSeen_ = false;
};
