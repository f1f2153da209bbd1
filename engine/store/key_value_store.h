#pragma once
// The persistent key-value store: integers, floats and strings in one SQLite file in the player's
// data directory. Every write is its own committed transaction (WAL, synchronous=NORMAL), so a
// killed process loses nothing whose setter returned. A file that cannot be opened or fails its
// integrity check is renamed aside (never deleted) and a fresh store starts.
#include <filesystem>
#include <mutex>
#include <string>

#include "engine/core/subsystem.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore : public Subsystem {
  public:
    /// Opens (or creates) the store at `file`, creating its directories.
    explicit KeyValueStore(std::filesystem::path file);
    ~KeyValueStore() override;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The integer stored under `key`; `def` when absent or stored with another type.
    int GetInt(const std::string& key, int def = 0) const;
    /// The float stored under `key`; `def` when absent or stored with another type.
    float GetFloat(const std::string& key, float def = 0.f) const;
    /// The string stored under `key`; `def` when absent or stored with another type.
    std::string GetString(const std::string& key, const std::string& def = "") const;
    /// Stores an integer, replacing any value of any type under `key`; committed on return.
    void SetInt(const std::string& key, int value);
    /// Stores a float (NaN and infinities included); committed on return.
    void SetFloat(const std::string& key, float value);
    /// Stores a string (any bytes); committed on return.
    void SetString(const std::string& key, const std::string& value);
    /// True when `key` holds a value of any type.
    bool HasKey(const std::string& key) const;
    /// Removes `key`; absent keys are ignored.
    void DeleteKey(const std::string& key);
    /// Removes every key.
    void DeleteAll();

    /// The file the store was asked to use (also when it had to fall back to memory).
    const std::filesystem::path& path() const { return file_; }
    /// False when the file could be neither opened nor moved aside: values then last only
    /// for this run (an error said so).
    bool persistent() const { return persistent_; }

  private:
    enum class ValueType { Int = 0, Float = 1, String = 2 };

    void Open();
    void OpenAt(const std::string& location);
    void Close();
    std::filesystem::path MoveAside(const std::string& reason);
    sqlite3_stmt* Prepare(const char* sql);
    void Execute(const char* sql);
    /// Runs the lookup; returns the statement positioned on the row, or nullptr when absent or typed
    /// otherwise.
    sqlite3_stmt* Find(const std::string& key, ValueType type) const;
    void Write(const std::string& key, ValueType type, const auto& bind);
    void ReportFailure(const char* action, const std::string& key) const;

    std::filesystem::path file_;
    bool persistent_ = true;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    // Android emulation and the dispatcher may touch the store off the main thread.
    mutable std::mutex mutex_;
};

/// The running engine's store.
KeyValueStore& Store();

}  // namespace engine
