#include "engine/store/key_value_store.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/file_kind.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Opening happens once, at start, where waiting for a second copy of the game to finish a write
// costs nothing; saving happens inside a frame, which must not stall on a lock held elsewhere.
constexpr int kOpenBusyMs = 2000;
constexpr int kSaveBusyMs = 5;
// Longest wait on a lock for the last save of an open connection and for the read-only look at a
// file that would not open.
constexpr int kCloseBusyMs = 250;

/// Opening failed; `code` is the SQLite result code (SQLITE_CORRUPT for a failed integrity check).
/// `foreign`: the file is a sound database of another program's.
class OpenError : public std::runtime_error {
  public:
    OpenError(int resultCode, const std::string& what, bool foreignFile = false)
        : std::runtime_error(what), code(resultCode), foreign(foreignFile) {}
    int code;
    bool foreign;
};

/// Only what SQLite itself calls damaged or not a database is moved aside; every other failure
/// (permissions, I/O, a full disk, locks) says nothing about the contents, and the file is kept.
bool IsDamaged(int code) {
    // An extended result code keeps its primary code in the low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Local time as fifteen characters, eight for the day, a dash and six for the time, so the names
// of files moved aside sort by age.
std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Looks at the entry itself without following links, so a symbolic link whose target is gone still
// counts as existing.
bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

/// `path` as an SQLite URI ("file:" and the path, percent-encoded where a URI needs it).
std::string UriOf(const std::filesystem::path& path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kDigits[byte >> 4];
            uri += kDigits[byte & 15];
        }
    }
    return uri;
}

// Copies a column by length, so embedded NUL bytes survive. SQLite gives a null pointer for NULL
// and for an empty value; the length is then 0 and the result is an empty string.
std::string Bytes(sqlite3_stmt* statement, int column) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file, std::chrono::milliseconds retryInterval)
    : file_(std::move(file)), retryInterval_(retryInterval) {
    Open();
    progressSaved_ = persistent_ && db_ && !Pending();
    allSaved_.store(progressSaved_, std::memory_order_release);
}

std::vector<std::filesystem::path> KeyValueStore::CompanionsOf(const std::filesystem::path& file) {
    return {file.string() + "-wal", file.string() + "-shm", file.string() + "-journal"};
}

KeyValueStore::~KeyValueStore() {
    std::lock_guard lock(mutex_);
    if (persistent_ && Pending()) {
        // A frame is no longer at stake, so the last attempt may wait longer on a lock than a save
        // during play.
        if (db_) sqlite3_busy_timeout(db_, kCloseBusyMs);
        if (!Flush()) {
            // A waiting DeleteAll counts as one change beside the waiting keys: three keys written
            // after it are reported as 4.
            Log::Error("Key-value store '" + file_.string() +
                       "': " + std::to_string(unsaved_.size() + (unsavedClear_ ? 1 : 0)) +
                       " changes made during this run could not be saved (" + lastError_ + ").");
        }
    }
    Disconnect();
}

void KeyValueStore::Open() {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        Log::Error("Key-value store: cannot create the folder '" + file_.parent_path().string() + "' (" +
                   ec.message() + "); saved values will last only until the game quits.");
        persistent_ = false;
        return;
    }
    // SQLite would wait for ever on a FIFO, and write into a device: neither is opened at all.
    std::vector<std::filesystem::path> files = CompanionsOf(file_);
    files.insert(files.begin(), file_);
    for (const std::filesystem::path& path : files) {
        const std::string what = NotARegularFile(path);
        if (what.empty()) continue;
        Log::Error("Key-value store: '" + path.string() + "' is " + what +
                   ", not a regular file; it is left as it is. Progress made in this run is not saved: it "
                   "lasts only until the game quits.");
        persistent_ = false;
        return;
    }
    try {
        Connect();
        return;
    } catch (const OpenError& e) {
        Disconnect();
        if (e.foreign) {
            persistent_ = false;
            Log::Error("Key-value store: '" + file_.string() + "' is another program's database (" +
                       e.what() +
                       "); it is left as it is. Progress made in this run is not saved: it lasts only until "
                       "the game quits.");
            return;
        }
        if (!IsDamaged(e.code) || !Exists(file_)) {
            // What was read is the file's own state: the run's changes may go over it once it opens.
            if (Exists(file_) && ReadOnlyCopy()) {
                reconnect_ = true;
                lastError_ = e.what();
                nextRetry_ = Clock::now() + retryInterval_;
                Log::Error("Key-value store: cannot open '" + file_.string() + "' for saving (" + e.what() +
                           "); the saved progress was read, but progress made in this run cannot be saved "
                           "until the file can be opened, which is tried again every few seconds. The file "
                           "is left as it is.");
                return;
            }
            persistent_ = false;
            Log::Error("Key-value store: cannot open '" + file_.string() + "' (" + e.what() +
                       "); the file is left as it is. Progress made in this run is not saved: it lasts only "
                       "until the game quits.");
            return;
        }
        const std::filesystem::path aside = MoveAside(e.what());
        if (aside.empty()) {
            persistent_ = false;
            return;
        }
        Log::Warning("Key-value store: '" + file_.string() + "' could not be used (" + e.what() +
                     "); moved it to '" + aside.string() + "' and started a fresh store.");
    }
    try {
        Connect();
    } catch (const OpenError& e) {
        Disconnect();
        Log::Error("Key-value store: cannot create a fresh store at '" + file_.string() + "' (" + e.what() +
                   "); saved values will last only until the game quits.");
        persistent_ = false;
    }
}

void KeyValueStore::Connect() {
    std::error_code ec;
    const bool fresh = !Exists(file_) || std::filesystem::file_size(file_, ec) == 0;
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        throw OpenError(db_ ? sqlite3_extended_errcode(db_) : rc, message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A reconnection happens inside a frame.
    sqlite3_busy_timeout(db_, reconnect_ ? kSaveBusyMs : kOpenBusyMs);
    // Checks only read, so a file that fails them is moved aside exactly as it was found.
    sqlite3_stmt* check = Prepare("PRAGMA quick_check");
    const int step = sqlite3_step(check);
    const char* verdict =
        step == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
    const std::string result = verdict ? verdict : sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    if (result != "ok")
        throw OpenError(step == SQLITE_ROW ? SQLITE_CORRUPT : step, "integrity check: " + result);
    sqlite3_stmt* columns = Prepare("SELECT group_concat(name, ',') FROM pragma_table_info('kv')");
    const int columnsStep = sqlite3_step(columns);
    const char* names =
        columnsStep == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(columns, 0)) : nullptr;
    const std::string layout = names ? names : "";
    sqlite3_finalize(columns);
    if (columnsStep != SQLITE_ROW) throw OpenError(columnsStep, sqlite3_errmsg(db_));
    if (!layout.empty() && layout != "key,type,value") {
        throw OpenError(SQLITE_NOTADB, "its table kv has the columns " + layout, true);
    }
    // A store holds its table and nothing else; SQLite's own tables (sqlite_...) may come and go.
    sqlite3_stmt* others = Prepare(
        "SELECT group_concat(name, ', ') FROM sqlite_master WHERE name <> 'kv' AND name NOT LIKE "
        "'sqlite\\_%' "
        "ESCAPE '\\'");
    const int othersStep = sqlite3_step(others);
    const char* otherNames =
        othersStep == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(others, 0)) : nullptr;
    const std::string foreignNames = otherNames ? otherNames : "";
    sqlite3_finalize(others);
    if (othersStep != SQLITE_ROW) throw OpenError(othersStep, sqlite3_errmsg(db_));
    if (!foreignNames.empty()) throw OpenError(SQLITE_NOTADB, "it holds " + foreignNames, true);
    // A new file is made without waiting on the disk: until its table exists it holds nothing to
    // lose, and a power cut that leaves it damaged gets it moved aside and made again at the next
    // start. (Five flushes to disk otherwise, milliseconds on a game's first start.)
    if (fresh) Execute("PRAGMA synchronous=OFF");
    Execute("PRAGMA journal_mode=WAL");
    // The store is a few pages, and its log is folded back into it every 30 pages (120 KiB) and cut
    // back to 64 KiB: without a bound the log grows to megabytes, which a nearly full disk or a
    // small quota cannot hold. Each fold waits on the disk four times (a quarter to half a
    // millisecond each here), and ten levels of play write about 45 pages: 16 pages folded twice.
    Execute("PRAGMA wal_autocheckpoint=30");
    Execute("PRAGMA journal_size_limit=65536");
    Execute("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
    // NORMAL: a commit is in the WAL file when the call returns, which survives a killed
    // process; only a power cut can lose the last commits.
    Execute("PRAGMA synchronous=NORMAL");
    upsert_ = Prepare(
        "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    delete_ = Prepare("DELETE FROM kv WHERE key = ?1");
    deleteAll_ = Prepare("DELETE FROM kv");
    // A reconnection keeps what the run holds: the file only receives it.
    if (!reconnect_) {
        const int read = ReadRows(db_, values_);
        if (read != SQLITE_DONE) throw OpenError(read, sqlite3_errmsg(db_));
    }
    sqlite3_busy_timeout(db_, kSaveBusyMs);
}

// Can be called repeatedly and on a half-made connection: finalizing a null statement does
// nothing, and each pointer is cleared. Statements go first, since SQLite keeps a closed
// connection alive until they are finalized.
void KeyValueStore::Disconnect() {
    for (sqlite3_stmt** statement : {&upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int KeyValueStore::ReadRows(sqlite3* db, Values& into) {
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &all, nullptr);
    if (rc != SQLITE_OK) return rc;
    // Rows gather here and replace `into` only after the last one was read, so a failure halfway
    // leaves the caller's values untouched.
    Values found;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        Value value;
        value.type = sqlite3_column_int(all, 1);
        // The type has to be asked before the reads below, which may convert the value and leave
        // its type undefined.
        value.null = sqlite3_column_type(all, 2) == SQLITE_NULL;
        // The value is read in every form whatever its tag, so a row with a foreign tag keeps its
        // contents too: a stored 42 gives 42, 42.0 and "42".
        value.integer = sqlite3_column_int64(all, 2);
        value.real = sqlite3_column_double(all, 2);
        value.text = Bytes(all, 2);
        found[Bytes(all, 0)] = std::move(value);
    }
    sqlite3_finalize(all);
    if (rc == SQLITE_DONE) into = std::move(found);
    return rc;
}

bool KeyValueStore::ReadFrom(const std::string& name, int flags) {
    sqlite3* db = nullptr;
    bool read = false;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, kCloseBusyMs);
        read = ReadRows(db, values_) == SQLITE_DONE;
    }
    sqlite3_close_v2(db);
    return read;
}

bool KeyValueStore::ReadOnlyCopy() {
    if (ReadFrom(file_.string(), SQLITE_OPEN_READONLY)) return true;
    // A reader needs the shared-memory file, which a read-only folder, a full disk or a lock held in
    // exclusive mode refuses. Without commits in the log the file alone is the store, read as it is.
    const std::filesystem::path log = file_.string() + "-wal";
    std::error_code ec;
    if (!Exists(log) || std::filesystem::file_size(log, ec) == 0)
        return ReadFrom(UriOf(file_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    // Commits in the log are part of the store: a private copy of the file and its log holds them all.
    std::string folder = (std::filesystem::temp_directory_path(ec) / "ringfall-store-XXXXXX").string();
    if (ec || !mkdtemp(folder.data())) return false;
    const std::filesystem::path copy = std::filesystem::path(folder) / "copy.sqlite3";
    const bool copied = std::filesystem::copy_file(file_, copy, ec) &&
                        std::filesystem::copy_file(log, copy.string() + "-wal", ec);
    const bool read = copied && ReadFrom(copy.string(), SQLITE_OPEN_READWRITE);
    std::filesystem::remove_all(folder, ec);
    return read;
}

std::filesystem::path KeyValueStore::MoveAside(const std::string& reason) {
    std::filesystem::path aside = file_.string() + ".corrupt-" + Timestamp();
    for (int n = 2; Exists(aside) || Exists(aside.string() + "-wal"); ++n) {
        aside = file_.string() + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        Log::Error("Key-value store: '" + file_.string() + "' could not be used (" + reason +
                   ") nor moved aside (" + ec.message() +
                   "); saved values will last only until the game quits.");
        return {};
    }
    // A journal left from the old file must go with it: SQLite would replay it into the new one.
    for (const std::filesystem::path& companion : CompanionsOf(file_)) {
        if (!Exists(companion)) continue;
        const std::string suffix = companion.string().substr(file_.string().size());
        std::filesystem::rename(companion, aside.string() + suffix, ec);
        if (ec) {
            Log::Error("Key-value store: could not move '" + companion.string() + "' aside (" + ec.message() +
                       "); saved values will last only until the game quits.");
            return {};
        }
    }
    return aside;
}

// The caller owns the statement and must finalize it. The persistent flag tells SQLite that the
// statement will be kept for long.
sqlite3_stmt* KeyValueStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) throw OpenError(rc, sqlite3_errmsg(db_));
    return statement;
}

void KeyValueStore::Execute(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // Copied first, because the buffer is freed before the throw.
        const std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw OpenError(rc, message);
    }
}

// Callers hold mutex_.
const KeyValueStore::Value* KeyValueStore::Find(const std::string& key, ValueType type) const {
    const auto it = values_.find(key);
    // A key held under another type, or under a foreign tag, counts as missing here, while HasKey
    // still finds it. The pointer is good only while the lock is held.
    return it != values_.end() && it->second.type == static_cast<int>(type) ? &it->second : nullptr;
}

int KeyValueStore::GetInt(const std::string& key, int def) const {
    std::lock_guard lock(mutex_);
    const Value* value = Find(key, ValueType::Int);
    if (!value) return def;
    constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    const std::int64_t stored = value->integer;
    if ((stored < lo || stored > hi) && rangeWarned_.insert(key).second) {
        Log::Warning("Key-value store '" + file_.string() + "': '" + Log::Printable(key) + "' holds " +
                     std::to_string(stored) + ", outside the range of an int; it reads as " +
                     std::to_string(std::clamp(stored, lo, hi)) + ".");
    }
    return static_cast<int>(std::clamp(stored, lo, hi));
}

float KeyValueStore::GetFloat(const std::string& key, float def) const {
    std::lock_guard lock(mutex_);
    const Value* value = Find(key, ValueType::Float);
    if (!value) return def;
    // SQLite stores NaN as NULL.
    return value->null ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(value->real);
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mutex_);
    const Value* value = Find(key, ValueType::String);
    return value ? value->text : def;
}

bool KeyValueStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    Value v;
    v.type = static_cast<int>(ValueType::Int);
    v.integer = value;
    Put(key, std::move(v));
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
    Value v;
    v.type = static_cast<int>(ValueType::Float);
    // Marks NaN in memory the same way ReadRows will find it in the file, so GetFloat gives NaN
    // both before and after a restart.
    v.null = std::isnan(value);
    v.real = value;
    Put(key, std::move(v));
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    Value v;
    v.type = static_cast<int>(ValueType::String);
    v.text = value;
    Put(key, std::move(v));
}

void KeyValueStore::Put(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
    if (!persistent_) return;
    // Once something waits, later writes wait behind it, so the file never gets them out of order.
    if (!Pending() && WriteRow(key)) return;
    unsaved_.insert(key);
    allSaved_.store(false, std::memory_order_release);
    Unsaved("save '" + Log::Printable(key) + "'");
}

void KeyValueStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
    if (!persistent_) return;
    if (!Pending() && WriteRow(key)) return;
    unsaved_.insert(key);
    allSaved_.store(false, std::memory_order_release);
    Unsaved("delete '" + Log::Printable(key) + "'");
}

void KeyValueStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    if (!persistent_) return;
    if (!Pending() && WriteClear()) return;
    // Keys that waited before the clear are covered by it. If "a" waits, then DeleteAll runs and
    // "b" is set, what remains is the clear plus "b", and Flush carries them out in that order.
    unsaved_.clear();
    unsavedClear_ = true;
    allSaved_.store(false, std::memory_order_release);
    Unsaved("delete every key");
}

bool KeyValueStore::WriteRow(const std::string& key) {
    if (!db_) return false;
    const auto it = values_.find(key);
    sqlite3_stmt* statement = it == values_.end() ? delete_ : upsert_;
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (it != values_.end()) {
        const Value& v = it->second;
        sqlite3_bind_int(statement, 2, v.type);
        if (v.type == static_cast<int>(ValueType::Int)) {
            sqlite3_bind_int64(statement, 3, v.integer);
        } else if (v.type == static_cast<int>(ValueType::Float)) {
            if (v.null) {
                sqlite3_bind_null(statement, 3);
            } else {
                sqlite3_bind_double(statement, 3, v.real);
            }
        } else {
            // Bound as text so the file stays readable with the sqlite3 tool; the length keeps NUL bytes.
            sqlite3_bind_text(statement, 3, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        }
    }
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) {
        fileWrites_.fetch_add(1, std::memory_order_acq_rel);
        return true;
    }
    Failed(rc);
    return false;
}

bool KeyValueStore::WriteClear() {
    if (!db_) return false;
    const int rc = sqlite3_step(deleteAll_);
    sqlite3_reset(deleteAll_);
    if (rc == SQLITE_DONE) {
        fileWrites_.fetch_add(1, std::memory_order_acq_rel);
        return true;
    }
    Failed(rc);
    return false;
}

void KeyValueStore::Failed(int code) {
    lastError_ = sqlite3_errmsg(db_);
    // A log that filled the disk keeps appending where it failed: it must be folded back and cut
    // before the retry, or the retry fails the same way for ever.
    if ((code & 0xff) == SQLITE_FULL || (code & 0xff) == SQLITE_IOERR) checkpointFirst_ = true;
    // A connection that found its file write-protected stays read-only; only a new one can write
    // once the file is writable again.
    if ((code & 0xff) == SQLITE_READONLY) reconnect_ = true;
}

void KeyValueStore::Unsaved(const std::string& what) {
    // A set nextRetry_ means an outage is already under way and has been reported. Flush zeroes it
    // on success, so the next outage is reported again.
    if (nextRetry_ != Clock::time_point{}) return;
    nextRetry_ = Clock::now() + retryInterval_;
    Log::Error("Progress is not being saved: could not " + what + " in '" + file_.string() + "' (" +
               lastError_ +
               "). Everything is kept for this run and saving is tried again every few seconds.");
}

bool KeyValueStore::Flush() {
    const auto retryLater = [this] {
        nextRetry_ = Clock::now() + retryInterval_;
        return false;
    };
    if (reconnect_ || !db_) {
        Disconnect();
        try {
            Connect();
        } catch (const OpenError& e) {
            Disconnect();
            lastError_ = e.what();
            return retryLater();
        }
        reconnect_ = false;
    }
    if (checkpointFirst_) {
        checkpointFirst_ = false;
        sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    char* error = nullptr;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, &error) != SQLITE_OK) {
        lastError_ = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        return retryLater();
    }
    bool ok = !unsavedClear_ || WriteClear();
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it)
        ok = WriteRow(*it);
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Failed(sqlite3_extended_errcode(db_));
        ok = false;
    }
    if (!ok) {
        // A full disk may already have rolled the transaction back.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return retryLater();
    }
    unsaved_.clear();
    unsavedClear_ = false;
    allSaved_.store(true, std::memory_order_release);
    nextRetry_ = Clock::time_point{};
    Log::Info("Key-value store '" + file_.string() + "': progress is being saved again.");
    return true;
}

bool KeyValueStore::saved() const {
    std::lock_guard lock(mutex_);
    return !Pending();
}

bool KeyValueStore::RetrySaving() {
    std::lock_guard lock(mutex_);
    if (!persistent_) return false;
    return (!Pending() && db_) || Flush();
}

std::optional<StoredValue> KeyValueStore::Read(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void KeyValueStore::Write(const std::string& key, const StoredValue& value) {
    Put(key, value);
}

void KeyValueStore::BeginFrame() {
    // Taken once per frame, so a save that fails in the middle of a frame shows only from the next
    // one. An override wins even when it is false and the disk works.
    progressSaved_ =
        progressSavedOverride_ ? *progressSavedOverride_ : allSaved_.load(std::memory_order_acquire);
}

void KeyValueStore::EndFrame() {
    if (allSaved_.load(std::memory_order_acquire)) return;  // nothing waits to be saved
    std::lock_guard lock(mutex_);
    if (!persistent_ || (!Pending() && db_) || Clock::now() < nextRetry_) return;
    Flush();
}

// Looks the store up through the running engine on each call, so an engine holding this service
// must exist.
KeyValueStore& Store() {
    return Engine::Get().Service<KeyValueStore>();
}

}  // namespace engine
