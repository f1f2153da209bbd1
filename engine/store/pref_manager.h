#pragma once
// The key-value wrapper that the game and the packages read their persisted values through:
// integers and strings as stored, booleans as the integers 1 and 0. The game and each package
// give it their own name (the game's copy leaves out RemoveKey).
#include <string>

namespace engine {

class PrefManager {
  public:
    static int GetInt(const std::string& key, int defVal = 0);
    static void SetInt(const std::string& key, int val);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetString(const std::string& key, const std::string& val);
    /// True only when the stored integer is exactly 1 (absent: `def`).
    static bool GetBool(const std::string& key, bool def = false);
    static void SetBool(const std::string& key, bool val);
    static bool HasKey(const std::string& key);
    /// Deletes one key; an absent key is ignored.
    static void RemoveKey(const std::string& key);
    /// Deletes every key.
    static void Clear();
};

}  // namespace engine
