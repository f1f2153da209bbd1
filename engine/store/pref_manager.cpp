/*
 * Forwards each call straight to the key-value store that Store() returns and keeps no copy of any
 * value here, so a read gives what the store holds at that moment.
 */
#include "engine/store/pref_manager.h"

#include "engine/store/key_value_store.h"

namespace engine {

int PrefManager::GetInt(const std::string& key, int defVal) {
    return Store().GetInt(key, defVal);
}
void PrefManager::SetInt(const std::string& key, int val) {
    Store().SetInt(key, val);
}
std::string PrefManager::GetString(const std::string& key, const std::string& def) {
    return Store().GetString(key, def);
}
void PrefManager::SetString(const std::string& key, const std::string& val) {
    Store().SetString(key, val);
}
bool PrefManager::GetBool(const std::string& key, bool def) {
    // The default goes through the same comparison as 1 or 0; a stored 2 reads as false.
    return Store().GetInt(key, def ? 1 : 0) == 1;
}
void PrefManager::SetBool(const std::string& key, bool val) {
    Store().SetInt(key, val ? 1 : 0);
}
bool PrefManager::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
void PrefManager::RemoveKey(const std::string& key) {
    Store().DeleteKey(key);
}
void PrefManager::Clear() {
    Store().DeleteAll();
}

}  // namespace engine
