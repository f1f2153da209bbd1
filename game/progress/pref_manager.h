#pragma once
// The game's wrapper over the persistent key-value store. Booleans are the integers 1 and 0.
// The behaviour is the engine's shared wrapper; the game's copy has no RemoveKey.
#include "engine/store/pref_manager.h"

class PrefManager : private engine::PrefManager {
  public:
    using engine::PrefManager::Clear;
    using engine::PrefManager::GetBool;
    using engine::PrefManager::GetInt;
    using engine::PrefManager::GetString;
    using engine::PrefManager::HasKey;
    using engine::PrefManager::SetBool;
    using engine::PrefManager::SetInt;
    using engine::PrefManager::SetString;
};
