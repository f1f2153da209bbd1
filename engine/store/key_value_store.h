#pragma once
// The persistent key-value store: integers, floats and strings in one SQLite file in the player's
// data directory. Every value is also held in memory, so reads never touch the disk, and every
// write goes through to the file as its own committed transaction (WAL, synchronous=NORMAL): a
// killed process loses nothing whose setter returned while the file could be written.
//
// Faults never lose what the game wrote during the run:
// - a file SQLite reports as damaged or as not a database is renamed aside (never deleted) and a
//   fresh store starts;
// - something other than a regular file at the path (a FIFO, a device), or another program's sound
//   database, is never written: the run goes on in memory;
// - a file that can be read but not opened for writing (a read-only folder, a full disk, a lock
//   held elsewhere) is read, left as it is, and opened again every few seconds until it can be;
// - a file that cannot even be read is left exactly as it is and the run goes on in memory;
// - a write that cannot reach the file (read-only file, full disk, a lock held elsewhere) keeps its
//   value for the run and is saved later: at the end of a frame every few seconds, waiting at most
//   a few milliseconds on a lock, and once more when the store closes. The log is kept small, and
//   folded back into the file before a retry after a full disk, so saving resumes once it can.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// One stored value exactly as the store holds it (a replay copies them from one store to another).
struct StoredValue {
    int type = 0;  ///< 0 integer, 1 float, 2 string; other tags are kept as they were found.
    std::int64_t integer = 0;
    double real = 0.0;
    bool null = false;  ///< A float stored as NaN (SQLite keeps it as NULL).
    std::string text;
    bool operator==(const StoredValue&) const = default;
};

class KeyValueStore : public Subsystem {
  public:
    /// Opens (or creates) the store at `file`, creating its directories; writes that could not
    /// reach the file are tried again every `retryInterval` of wall time.
    explicit KeyValueStore(std::filesystem::path file,
                           std::chrono::milliseconds retryInterval = std::chrono::seconds(2));
    /// Makes a last attempt to save what is still waiting, then closes the file.
    ~KeyValueStore() override;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The integer stored under `key`; `def` when absent or stored with another type. A stored
    /// 64-bit value outside the range of int reads as the nearest int (with a warning).
    int GetInt(const std::string& key, int def = 0) const;
    /// The float stored under `key`; `def` when absent or stored with another type.
    float GetFloat(const std::string& key, float def = 0.f) const;
    /// The string stored under `key`; `def` when absent or stored with another type.
    std::string GetString(const std::string& key, const std::string& def = "") const;
    /// Stores an integer, replacing any value of any type under `key`; committed on return when
    /// the file can be written, else kept for the run and saved later.
    void SetInt(const std::string& key, int value);
    /// Stores a float (NaN and infinities included), as SetInt does.
    void SetFloat(const std::string& key, float value);
    /// Stores a string (any bytes), as SetInt does.
    void SetString(const std::string& key, const std::string& value);
    /// True when `key` holds a value of any type.
    bool HasKey(const std::string& key) const;
    /// Removes `key`; absent keys are ignored.
    void DeleteKey(const std::string& key);
    /// Removes every key.
    void DeleteAll();

    /// The files SQLite keeps beside a store's `file`: its log, shared memory and journal.
    static std::vector<std::filesystem::path> CompanionsOf(const std::filesystem::path& file);

    /// The file the store was asked to use (also when it had to fall back to memory).
    const std::filesystem::path& path() const { return file_; }
    /// False when the file could not be used at all: values then last only for this run (an error
    /// said so) and the file is never written. True while a file that was read waits to be opened
    /// for writing (progressSaved() is false meanwhile).
    bool persistent() const { return persistent_; }
    /// True when everything written so far has reached the file.
    bool saved() const;
    /// Tries at once to save what is waiting; true when nothing is left waiting.
    bool RetrySaving();

    /// Whether the progress reaches the disk, as the game is told it: the store is persistent
    /// and nothing waited to be saved at the start of this frame. It changes only between frames,
    /// so the game sees an outage at the same point of the run whenever the disk failed.
    bool progressSaved() const { return progressSaved_; }
    /// Makes progressSaved() give `saved` from the next frame on, whatever the disk does (a replay
    /// tells the game what the recorded run's disk did); nothing: the disk decides again.
    void SetProgressSavedOverride(std::optional<bool> saved) { progressSavedOverride_ = saved; }

    /// How many writes have reached the file so far (rows saved or removed, the table cleared); a
    /// browser copies the file to its own storage when this moves on.
    std::uint64_t fileWrites() const { return fileWrites_.load(std::memory_order_acquire); }

    /// The value under `key` as stored, or nothing when absent.
    std::optional<StoredValue> Read(const std::string& key) const;
    /// Stores `value` under `key` exactly as given, as SetInt does.
    void Write(const std::string& key, const StoredValue& value);

    /// Takes this frame's progressSaved().
    void BeginFrame() override;
    /// Tries waiting saves again once the retry interval has passed.
    void EndFrame() override;

  private:
    /// One value as the game sees it; `type` is the stored type tag (ValueType, or a foreign one).
    using Value = StoredValue;
    enum class ValueType { Int = 0, Float = 1, String = 2 };
    using Values = std::map<std::string, Value, std::less<>>;
    using Clock = std::chrono::steady_clock;

    void Open();
    /// Opens the file for reading and writing and checks it; throws on failure.
    void Connect();
    void Disconnect();
    /// Reads what a file that cannot be opened for writing holds; false when it could not be read
    /// whole (the log's commits included).
    bool ReadOnlyCopy();
    /// Replaces values_ with the rows of the database `name` opened with `flags`; false on failure.
    bool ReadFrom(const std::string& name, int flags);
    /// Replaces `into` with every row of `db`; the last step's result (SQLITE_DONE when all were read).
    static int ReadRows(sqlite3* db, Values& into);
    std::filesystem::path MoveAside(const std::string& reason);
    sqlite3_stmt* Prepare(const char* sql);
    void Execute(const char* sql);

    const Value* Find(const std::string& key, ValueType type) const;
    void Put(const std::string& key, Value value);
    /// Writes the row of `key` as it is in memory (deleted when absent); false on failure.
    bool WriteRow(const std::string& key);
    bool WriteClear();
    /// Records `key` (or every key) as waiting to be saved and tells the player once per outage.
    void Unsaved(const std::string& what);
    bool Pending() const { return !unsaved_.empty() || unsavedClear_; }
    /// Saves everything waiting in one transaction; callers hold mutex_.
    bool Flush();
    void Failed(int code);

    std::filesystem::path file_;
    std::chrono::milliseconds retryInterval_;
    bool persistent_ = true;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;

    Values values_;
    std::set<std::string, std::less<>> unsaved_;
    bool unsavedClear_ = false;     ///< A DeleteAll has not reached the file yet.
    bool reconnect_ = false;        ///< No writable connection: open the file again before saving.
    bool checkpointFirst_ = false;  ///< The disk was full: fold the log back before writing again.
    std::string lastError_;
    Clock::time_point nextRetry_{};
    bool progressSaved_ = true;
    // persistent_ && !Pending(), kept beside them under mutex_: the frame hooks read it without
    // the lock, and take the lock only when something waits to be saved.
    std::atomic<bool> allSaved_{true};
    std::optional<bool> progressSavedOverride_;
    std::atomic<std::uint64_t> fileWrites_{0};
    mutable std::set<std::string, std::less<>> rangeWarned_;
    // Android emulation and the dispatcher may touch the store off the main thread.
    mutable std::mutex mutex_;
};

/// The running engine's store.
KeyValueStore& Store();

}  // namespace engine
