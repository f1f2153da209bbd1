// Compiles the game's timing names on their own (so the headers keep including what they use);
// the behaviour itself lives in the advertising package.
#include <type_traits>

#include "game/timing/late_call.h"
#include "game/timing/simple_coroutine.h"

static_assert(std::is_base_of_v<engine::Component, SimpleCoroutine>);
static_assert(std::is_base_of_v<engine::Component, LateCall>);
