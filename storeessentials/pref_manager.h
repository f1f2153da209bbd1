#pragma once
// The store package's wrapper over the persistent key-value store: the engine's shared one
// (booleans as the integers 1 and 0, RemoveKey included).
#include "engine/store/pref_manager.h"

namespace quillo::store {
using PrefManager = engine::PrefManager;
}  // namespace quillo::store
