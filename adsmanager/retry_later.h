#pragma once
// The providers' retry of a failed load: a self-destroying delay object (a SimpleCoroutine on an
// object of its own) that calls `action` after `seconds` of scaled game time, unless `owner` has
// died by then. The delay object survives scene loads: a level reloading within the retry delay
// must not take the only pending retry with it.
#include <functional>

#include "adsmanager/main_thread.h"

namespace quillo::ads {

void RetryLater(float seconds, LifeToken owner, std::function<void()> action);

}  // namespace quillo::ads
