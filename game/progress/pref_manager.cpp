/*
 * Forwards typed reads and writes to the engine's key-value store, with booleans kept as integers.
 */
#include "game/progress/pref_manager.h"

#include "engine/store/key_value_store.h"

int PrefManager::GetInt(const std::string& key, int defVal) {
    return engine::Store().GetInt(key, defVal);
}
void PrefManager::SetInt(const std::string& key, int val) {
    engine::Store().SetInt(key, val);
}
std::string PrefManager::GetString(const std::string& key, const std::string& def) {
    return engine::Store().GetString(key, def);
}
void PrefManager::SetString(const std::string& key, const std::string& val) {
    engine::Store().SetString(key, val);
}
bool PrefManager::GetBool(const std::string& key, bool def) {
    // Only a stored 1 reads as true; a 2 under the key gives false, even when the default is true.
    return engine::Store().GetInt(key, def ? 1 : 0) == 1;
}
void PrefManager::SetBool(const std::string& key, bool val) {
    engine::Store().SetInt(key, val ? 1 : 0);
}
bool PrefManager::HasKey(const std::string& key) {
    return engine::Store().HasKey(key);
}
// Empties the whole store, so best score, level and selected skin read as their defaults
// afterwards.
void PrefManager::Clear() {
    engine::Store().DeleteAll();
}
