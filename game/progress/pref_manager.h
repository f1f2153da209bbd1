#pragma once
// The game's wrapper over the persistent key-value store. Booleans are the integers 1 and 0.
#include <string>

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
    /// Deletes every key.
    static void Clear();
};
