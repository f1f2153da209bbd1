// Compiles the store package's names for the shared utilities on their own (so the headers keep
// including what they use); the behaviour lives in the advertising package and the engine.
#include <type_traits>

#include "storeessentials/late_call.h"
#include "storeessentials/pref_manager.h"
#include "storeessentials/show_hidable.h"

static_assert(std::is_same_v<quillo::store::ShowHidable, quillo::ads::sample::ShowHidable>);
static_assert(std::is_base_of_v<engine::Component, quillo::store::LateCall>);
static_assert(std::is_same_v<quillo::store::PrefManager, engine::PrefManager>);
