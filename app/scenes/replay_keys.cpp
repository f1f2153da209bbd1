/*
 * Gathers stored-value ids into one sorted list without repeats: a fixed set of keys, then the ids
 * of the persisted entries in the default Values group.
 */
#include "app/scenes/replay_keys.h"

#include <algorithm>

#include "adsmanager/ads_manager.h"
#include "game/skins/theme_preference.h"
#include "game/ui/first_start_hint.h"
#include "game/ui/rating/rating_prompt.h"
#include "objectessentials/value.h"
#include "objectessentials/values.h"
#include "storeessentials/rating_button.h"
#include "storeessentials/rating_pop_up.h"

std::vector<std::string> GameStoredKeys() {
    std::vector<std::string> keys = {
        // GameManager's progress and ResourceManager's skin (their names are private to them).
        "BestScore",
        "CurrentLevel",
        "SelectedSkin",
        quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY,
        quillo::ads::AdsManager::CONSENT_ACTIVE_KEY,
        quillo::store::RatingButton::RATED_KEY,
        quillo::store::helpers::RatingPopUp::NEXT_MIN_COUNT_KEY,
        RatingPrompt::LEVELS_ENDED_KEY,
        FirstStartHint::HINT_DONE_KEY,
        ThemePreference::ALWAYS_HIGH_CONTRAST_KEY,
    };
    using quillo::objectessentials::scriptable::utils::Values;
    // With no default group the fixed keys alone are returned; null entries and temporary values
    // are passed over.
    if (Values* root = Values::Default()) {
        for (const auto& entry : *root) {
            if (entry.value && !entry.value->isTemp()) keys.push_back(entry.value->id());
        }
    }
    // std::unique drops only neighbouring repeats, so the sort has to come first; a named value
    // whose id equals a fixed key is then listed once.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}
