#pragma once
// The rating pop-up: asks the player to rate the game once enough games have been played, and
// on Later waits a fixed number of further games before it may ask again. The game says how
// many games have been played (GameCountProvider) and decides itself when to ask Available and
// show the pop-up; nothing here shows it. Its buttons are bound in scene data to OnClickRate and
// OnClickLater.
#include <functional>

#include "storeessentials/store_utilities.h"

namespace quillo::store::helpers {

class RatingPopUp : public quillo::store::ShowHidable {
  public:
    /// Games played before the pop-up is first available (it is from the next one on).
    static constexpr int MIN_GAME_COUNT_AT_START = 5;
    /// Further games that Later waits for.
    static constexpr int MIN_GAME_COUNT_AFTER_LATER = 50;
    /// The key NextMinCount is kept under.
    static constexpr const char* NEXT_MIN_COUNT_KEY = "Rating_NextMinCount";

    /// Returns the number of games played so far.
    using CountProvider = std::function<int()>;

    /// The stored game count the pop-up waits to pass (MIN_GAME_COUNT_AT_START when none is stored).
    static int NextMinCount();
    static void SetNextMinCount(int value);

    /// The game's count of games played; empty until the game sets it.
    static const CountProvider& GameCountProvider() { return gameCountProvider_; }
    static void SetGameCountProvider(CountProvider provider) { gameCountProvider_ = std::move(provider); }

    /// Never once the player has been to the store page; otherwise exactly when a count provider
    /// is set and NextMinCount is less than its count.
    static bool Available();

    /// Opens the store page, then hides the pop-up (animated).
    void OnClickRate();
    /// What the pop-up does when Rate's store page did not open (tell the player); may be empty.
    void SetOnOpenFailed(std::function<void()> onOpenFailed) { onOpenFailed_ = std::move(onOpenFailed); }
    /// Postpones the pop-up until MIN_GAME_COUNT_AFTER_LATER more games have been played (counted
    /// from 0 when no provider is set), then hides it (animated).
    void OnClickLater();

  private:
    static inline CountProvider gameCountProvider_;
    std::function<void()> onOpenFailed_;
};

}  // namespace quillo::store::helpers
