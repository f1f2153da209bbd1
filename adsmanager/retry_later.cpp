/*
 * Turns a retry into a delayed callback on a SimpleCoroutine created for it alone; the owner is
 * checked when the delay ends, not when it starts.
 */
#include "adsmanager/retry_later.h"

#include <utility>

#include "adsmanager/ads_utilities.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"

namespace quillo::ads {

void RetryLater(float seconds, LifeToken owner, std::function<void()> action) {
    SimpleCoroutine& delay = SimpleCoroutine::Create(nullptr, true);
    engine::DontDestroyOnLoad(delay.gameObject());
    delay.Delay(seconds, [owner = std::move(owner), action = std::move(action)] {
        if (!owner.expired() && action) action();
    });
}

}  // namespace quillo::ads
