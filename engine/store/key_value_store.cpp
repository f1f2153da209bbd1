#include "engine/store/key_value_store.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

/// Opening failed; `code` is the SQLite result code (SQLITE_ERROR for a failed integrity check).
class OpenError : public std::runtime_error {
  public:
    OpenError(int code, const std::string& what) : std::runtime_error(what), code(code) {}
    int code;
};

/// Failures that say nothing about the file's contents: moving it aside would be wrong.
bool IsTransient(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
           primary == SQLITE_FULL || primary == SQLITE_INTERRUPT;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    Open();
}

KeyValueStore::~KeyValueStore() {
    Close();
}

void KeyValueStore::Open() {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        Log::Error("Key-value store: cannot create the folder '" + file_.parent_path().string() + "' (" +
                   ec.message() + "); saved values will last only until the game quits.");
        persistent_ = false;
        OpenAt(":memory:");
        return;
    }
    try {
        OpenAt(file_.string());
        return;
    } catch (const OpenError& e) {
        Close();
        if (IsTransient(e.code) || !Exists(file_)) {
            Log::Error("Key-value store: cannot open '" + file_.string() + "' (" + e.what() +
                       "); saved values will last only until the game quits.");
            persistent_ = false;
            OpenAt(":memory:");
            return;
        }
        const std::filesystem::path aside = MoveAside(e.what());
        if (aside.empty()) {
            persistent_ = false;
            OpenAt(":memory:");
            return;
        }
        Log::Warning("Key-value store: '" + file_.string() + "' could not be used (" + e.what() +
                     "); moved it to '" + aside.string() + "' and started a fresh store.");
    }
    try {
        OpenAt(file_.string());
    } catch (const OpenError& e) {
        Close();
        Log::Error("Key-value store: cannot create a fresh store at '" + file_.string() + "' (" + e.what() +
                   "); saved values will last only until the game quits.");
        persistent_ = false;
        OpenAt(":memory:");
    }
}

void KeyValueStore::OpenAt(const std::string& location) {
    const int rc =
        sqlite3_open_v2(location.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        throw OpenError(rc, message);
    }
    // A second copy of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(db_, 2000);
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
    if (!layout.empty() && layout != "key,type,value") {
        throw OpenError(SQLITE_ERROR, "not a key-value store: its table kv has the columns " + layout);
    }
    Execute("PRAGMA journal_mode=WAL");
    // NORMAL: a commit is in the WAL file when the call returns, which survives a killed
    // process; only a power cut can lose the last commits.
    Execute("PRAGMA synchronous=NORMAL");
    Execute("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
    select_ = Prepare("SELECT type, value FROM kv WHERE key = ?1");
    upsert_ = Prepare(
        "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    delete_ = Prepare("DELETE FROM kv WHERE key = ?1");
    deleteAll_ = Prepare("DELETE FROM kv");
}

void KeyValueStore::Close() {
    for (sqlite3_stmt** statement : {&select_, &upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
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
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path companion = file_.string() + suffix;
        if (!Exists(companion)) continue;
        std::filesystem::rename(companion, aside.string() + suffix, ec);
        if (ec) {
            Log::Error("Key-value store: could not move '" + companion.string() + "' aside (" + ec.message() +
                       "); saved values will last only until the game quits.");
            return {};
        }
    }
    return aside;
}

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
        const std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw OpenError(rc, message);
    }
}

void KeyValueStore::ReportFailure(const char* action, const std::string& key) const {
    Log::Error("Key-value store '" + file_.string() + "': could not " + action + " '" + key +
               "': " + sqlite3_errmsg(db_));
}

// Callers hold mutex_ and reset select_ once they have read the value.
sqlite3_stmt* KeyValueStore::Find(const std::string& key, ValueType type) const {
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        return sqlite3_column_int(select_, 0) == static_cast<int>(type) ? select_ : nullptr;
    }
    if (rc != SQLITE_DONE) ReportFailure("read", key);
    return nullptr;
}

int KeyValueStore::GetInt(const std::string& key, int def) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* row = Find(key, ValueType::Int);
    const int value = row ? sqlite3_column_int(row, 1) : def;
    sqlite3_reset(select_);
    return value;
}

float KeyValueStore::GetFloat(const std::string& key, float def) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* row = Find(key, ValueType::Float);
    float value = def;
    if (row) {
        // SQLite stores NaN as NULL.
        value = sqlite3_column_type(row, 1) == SQLITE_NULL
                    ? std::numeric_limits<float>::quiet_NaN()
                    : static_cast<float>(sqlite3_column_double(row, 1));
    }
    sqlite3_reset(select_);
    return value;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* row = Find(key, ValueType::String);
    std::string value = def;
    if (row) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 1));
        value.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
    }
    sqlite3_reset(select_);
    return value;
}

bool KeyValueStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportFailure("read", key);
    sqlite3_reset(select_);
    return rc == SQLITE_ROW;
}

void KeyValueStore::Write(const std::string& key, ValueType type, const auto& bind) {
    std::lock_guard lock(mutex_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(type));
    bind(upsert_);
    if (sqlite3_step(upsert_) != SQLITE_DONE) ReportFailure("save", key);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    Write(key, ValueType::Int, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
    Write(key, ValueType::Float, [value](sqlite3_stmt* s) {
        if (std::isnan(value)) {
            sqlite3_bind_null(s, 3);
        } else {
            sqlite3_bind_double(s, 3, value);
        }
    });
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    // Bound as text so the file stays readable with the sqlite3 tool; the length keeps any NUL bytes.
    Write(key, ValueType::String, [&value](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

void KeyValueStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(delete_) != SQLITE_DONE) ReportFailure("delete", key);
    sqlite3_reset(delete_);
}

void KeyValueStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (sqlite3_step(deleteAll_) != SQLITE_DONE) ReportFailure("delete", "every key");
    sqlite3_reset(deleteAll_);
}

KeyValueStore& Store() {
    return Engine::Get().Service<KeyValueStore>();
}

}  // namespace engine
