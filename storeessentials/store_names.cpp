// Compiles the store package's names for the shared utilities on their own (so the headers keep
// including what they use); the behaviour lives in foundation/ and the engine.
#include <type_traits>

#include "storeessentials/pref_manager.h"
#include "storeessentials/store_utilities.h"

static_assert(std::is_same_v<quillo::store::ShowHidable, quillo::foundation::ShowHidable>);
static_assert(std::is_base_of_v<engine::Component, quillo::store::LateCall>);
static_assert(std::is_same_v<quillo::store::PrefManager, engine::PrefManager>);
