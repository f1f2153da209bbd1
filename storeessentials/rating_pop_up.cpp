/*
 * Decides when the player may be asked to rate and carries out the two answers. Availability
 * combines the rated flag kept by RatingButton with a stored game count; Later raises that count,
 * while Rate leaves it alone and relies on the flag.
 */
#include "storeessentials/rating_pop_up.h"

#include <limits>

#include "engine/core/ref.h"
#include "storeessentials/pref_manager.h"
#include "storeessentials/rating_button.h"

namespace quillo::store::helpers {

int RatingPopUp::NextMinCount() {
    return PrefManager::GetInt(NEXT_MIN_COUNT_KEY, MIN_GAME_COUNT_AT_START);
}

void RatingPopUp::SetNextMinCount(int value) {
    PrefManager::SetInt(NEXT_MIN_COUNT_KEY, value);
}

bool RatingPopUp::Available() {
    if (RatingButton::Rated()) return false;
    return gameCountProvider_ && NextMinCount() < gameCountProvider_();
}

void RatingPopUp::OnClickRate() {
    RatingButton::OpenUrl([self = engine::Ref<RatingPopUp>(this)](bool opened) {
        if (!opened && self && self->onOpenFailed_) self->onOpenFailed_();
    });
    Hide(true);
}

void RatingPopUp::OnClickLater() {
    const int count = gameCountProvider_ ? gameCountProvider_() : 0;
    // A count this close to the top would wrap around to a negative bound and ask at once.
    constexpr int kLargest = std::numeric_limits<int>::max() - MIN_GAME_COUNT_AFTER_LATER;
    // Later at 12 games stores 62, so the pop-up is available again from 63; the largest int,
    // stored near the top, is a bound no count can pass.
    SetNextMinCount(count > kLargest ? std::numeric_limits<int>::max() : count + MIN_GAME_COUNT_AFTER_LATER);
    Hide(true);
}

}  // namespace quillo::store::helpers
