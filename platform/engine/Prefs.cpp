#include "platform/engine/Prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)";
// Short: a flush runs inside a frame, and only another process can hold the lock.
constexpr int kBusyTimeoutMs = 50;
// Side files that belong to a database and must travel with it when it is moved aside. A rollback
// journal left beside a new file would be played back into it.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

struct Value {
    PrefKind kind = PrefKind::Int;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

struct Store {
    std::string path;  // empty while in memory only
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::unordered_map<std::string, Value> values;
    std::unordered_set<std::string> dirty;       // keys set or deleted since the last commit
    std::unordered_set<std::string> unreadable;  // rows in the file that were skipped on load
    bool clearPending = false;                   // DeleteAll since the last commit
    bool failing = false;                        // the last commit failed (logged once per streak)
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

bool SameValue(const Value& a, const Value& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case PrefKind::Int:
            return a.intValue == b.intValue;
        case PrefKind::Float:
            return std::memcmp(&a.floatValue, &b.floatValue, sizeof(float)) == 0;
        case PrefKind::String:
            return a.stringValue == b.stringValue;
    }
    return false;
}

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

const char* TypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "integer";
        case SQLITE_FLOAT:
            return "real";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_BLOB:
            return "blob";
        default:
            return "null";
    }
}

// Why a file could not be used, and whether that is the file's fault (it is moved aside) or only the
// moment's (another process holds it: the file is left alone).
struct Failure {
    std::string reason;
    bool fileAtFault = true;
};

Failure SqlFailure(sqlite3* db, int rc) {
    const bool busy = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    return {db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), !busy};
}

// One row of the file into a value; false (with the error logged) when the row cannot be read.
bool ReadRow(sqlite3_stmt* stmt, std::string& key, Value& value) {
    if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) {
        Log::Error("Preference file holds a row without a key; skipped it");
        return false;
    }
    key = ColumnBytes(stmt, 0);
    const std::string kind = ColumnBytes(stmt, 1);
    const int type = sqlite3_column_type(stmt, 2);
    bool typeOk = false;
    if (kind == "int") {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        typeOk = type == SQLITE_INTEGER && v >= std::numeric_limits<int32_t>::min() &&
                 v <= std::numeric_limits<int32_t>::max();
        value.kind = PrefKind::Int;
        value.intValue = static_cast<int32_t>(v);
    } else if (kind == "float") {
        value.kind = PrefKind::Float;
        if (type == SQLITE_FLOAT) {
            typeOk = true;
            value.floatValue = static_cast<float>(sqlite3_column_double(stmt, 2));
        } else if (type == SQLITE_BLOB && sqlite3_column_bytes(stmt, 2) == sizeof(float)) {
            // A NaN: SQLite stores a NaN real as NULL, so its bits are kept as a blob.
            typeOk = true;
            std::memcpy(&value.floatValue, sqlite3_column_blob(stmt, 2), sizeof(float));
        }
    } else if (kind == "string") {
        typeOk = type == SQLITE_TEXT;
        value.kind = PrefKind::String;
        value.stringValue = ColumnBytes(stmt, 2);
    } else {
        Log::Error("Preference key " + Quoted(key) + " has the unknown kind " + Quoted(kind) +
                   "; skipped it");
        return false;
    }
    if (!typeOk) {
        Log::Error("Preference key " + Quoted(key) + " of kind " + kind + " holds a value of type " +
                   TypeName(type) +
                   (type == SQLITE_INTEGER && value.kind == PrefKind::Int ? " out of range" : "") +
                   "; skipped it");
    }
    return typeOk;
}

// Checks that the file is sound and holds our table (creating it in a database without tables),
// and reads every row.
bool CheckAndLoad(sqlite3* db, Store& store, Failure& failure) {
    sqlite3_stmt* stmt = nullptr;
    auto fail = [&](int rc) {
        failure = SqlFailure(db, rc);
        sqlite3_finalize(stmt);
        return false;
    };

    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) return fail(rc);
    const std::string check = ColumnBytes(stmt, 0);
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (check != "ok") {
        failure = {"integrity check: " + check};
        return false;
    }

    // Exactly key TEXT PRIMARY KEY, kind TEXT NOT NULL, value (no type).
    struct Column {
        const char* name;
        const char* type;
        int notNull;
        int primaryKey;
    };
    constexpr Column kColumns[] = {{"key", "TEXT", 0, 1}, {"kind", "TEXT", 1, 0}, {"value", "", 0, 0}};
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    size_t columns = 0;
    bool columnsMatch = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (columns < std::size(kColumns)) {
            const Column& want = kColumns[columns];
            columnsMatch = columnsMatch && ColumnBytes(stmt, 1) == want.name &&
                           strcasecmp(ColumnBytes(stmt, 2).c_str(), want.type) == 0 &&
                           sqlite3_column_int(stmt, 3) == want.notNull &&
                           sqlite3_column_int(stmt, 5) == want.primaryKey;
        }
        ++columns;
    }
    if (rc != SQLITE_DONE) return fail(rc);
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (columns == 0) {
        rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) return fail(rc);
        const int objects = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        stmt = nullptr;
        if (objects != 0) {
            failure = {"it holds other tables but no prefs table"};
            return false;
        }
        rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        return true;
    }
    if (columns != std::size(kColumns) || !columnsMatch) {
        failure = {"its prefs table has other columns than key, kind, value"};
        return false;
    }

    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    std::unordered_map<std::string, Value> values;
    std::unordered_set<std::string> unreadable;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key;
        Value value;
        if (ReadRow(stmt, key, value)) {
            values.emplace(std::move(key), std::move(value));
        } else if (sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
            unreadable.insert(std::move(key));
        }
    }
    if (rc != SQLITE_DONE) return fail(rc);
    sqlite3_finalize(stmt);
    store.values = std::move(values);
    store.unreadable = std::move(unreadable);
    return true;
}

void CloseDb(Store& store) {
    sqlite3_finalize(store.upsert);
    sqlite3_finalize(store.remove);
    sqlite3_close(store.db);
    store.upsert = nullptr;
    store.remove = nullptr;
    store.db = nullptr;
}

// Opens the file at path (created when absent), checks and loads it, and makes it the store's file.
bool OpenFile(const std::string& path, bool create, Failure& failure) {
    Store& store = TheStore();
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        failure = SqlFailure(db, rc);
        sqlite3_close(db);
        return false;
    }
    // A file that turns out unsound is left exactly as it was found: no checkpoint into it on close.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    store.db = db;
    auto fail = [&](int code) {
        failure = SqlFailure(db, code);
        CloseDb(store);
        store.values.clear();
        store.unreadable.clear();
        return false;
    };
    if (!CheckAndLoad(db, store, failure)) {
        CloseDb(store);
        return false;
    }

    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    const std::string mode = rc == SQLITE_ROW ? ColumnBytes(stmt, 0) : std::string();
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return fail(rc);
    if (mode != "wal") {
        Log::Warning("Preference file " + path + " could not switch to WAL mode (it is in " + mode +
                     " mode)");
    }
    // Commits survive a crash of the game; a checkpoint on Save and Close makes them durable on disk.
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_prepare_v2(db,
                            "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                            -1, &store.upsert, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &store.remove, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    store.path = path;
    return true;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Renames path and its side files to path.corrupt-N with the first N that none of them uses.
bool MoveAside(const std::string& path, std::string& aside, std::string& reason) {
    for (int n = 1; n < 100000; ++n) {
        const std::string target = path + ".corrupt-" + std::to_string(n);
        bool taken = Exists(target);
        for (const char* suffix : kSideSuffixes) taken = taken || Exists(target + suffix);
        if (taken) continue;
        std::error_code ec;
        fs::rename(path, target, ec);
        if (ec) {
            reason = "renaming it to " + target + " failed: " + ec.message();
            return false;
        }
        aside = target;
        for (const char* suffix : kSideSuffixes) {
            if (!Exists(path + suffix)) continue;
            fs::rename(path + suffix, target + suffix, ec);
            if (ec) {
                reason =
                    "moved it to " + target + " but renaming its " + suffix + " file failed: " + ec.message();
                return false;
            }
        }
        return true;
    }
    reason = "every .corrupt-N name is taken";
    return false;
}

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

int WriteEntry(Store& store, const std::string& key, const Value& value) {
    sqlite3_stmt* stmt = store.upsert;
    BindKey(stmt, key);
    sqlite3_bind_text(stmt, 2, Prefs::KindName(value.kind), -1, SQLITE_STATIC);
    switch (value.kind) {
        case PrefKind::Int:
            sqlite3_bind_int(stmt, 3, value.intValue);
            break;
        case PrefKind::Float:
            if (std::isnan(value.floatValue)) {
                sqlite3_bind_blob(stmt, 3, &value.floatValue, sizeof(float), SQLITE_STATIC);
            } else {
                sqlite3_bind_double(stmt, 3, value.floatValue);
            }
            break;
        case PrefKind::String:
            sqlite3_bind_text(stmt, 3, value.stringValue.data(), static_cast<int>(value.stringValue.size()),
                              SQLITE_STATIC);
            break;
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

int DeleteEntry(Store& store, const std::string& key) {
    BindKey(store.remove, key);
    const int rc = sqlite3_step(store.remove);
    sqlite3_reset(store.remove);
    sqlite3_clear_bindings(store.remove);
    return rc;
}

// Writes every pending change in one transaction. On failure nothing of it reaches the file and
// every change stays pending for the next attempt.
bool CommitPending(Store& store, bool logEveryFailure) {
    if (!store.db || (store.dirty.empty() && !store.clearPending)) return true;
    sqlite3* db = store.db;
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && store.clearPending)
        rc = sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
    for (auto it = store.dirty.begin(); rc == SQLITE_OK && it != store.dirty.end(); ++it) {
        const auto found = store.values.find(*it);
        rc = found != store.values.end() ? WriteEntry(store, *it, found->second) : DeleteEntry(store, *it);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        if (store.failing) Log::Info("Preferences are saved to " + store.path + " again");
        store.dirty.clear();
        store.clearPending = false;
        store.failing = false;
        return true;
    }
    const std::string message = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (logEveryFailure || !store.failing) {
        Log::Error("Could not save preferences to " + store.path + ": " + message + "; " +
                   std::to_string(store.dirty.size()) + " changed keys are kept for the next attempt");
    }
    store.failing = true;
    return false;
}

void Assign(const std::string& key, Value&& value) {
    Store& store = TheStore();
    const auto [it, inserted] = store.values.try_emplace(key);
    if (!inserted && SameValue(it->second, value)) return;
    it->second = std::move(value);
    if (!store.unreadable.empty()) store.unreadable.erase(key);
    if (store.db) store.dirty.insert(key);
}

const Value* Find(const std::string& key) {
    const Store& store = TheStore();
    const auto it = store.values.find(key);
    return it != store.values.end() ? &it->second : nullptr;
}

}  // namespace

bool Prefs::Open(const std::string& path) {
    Close();
    if (path.empty()) return false;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            Log::Error("Preference path " + path + " is not a file; preferences are kept in memory only");
            return false;
        }
        Failure failure;
        if (OpenFile(path, false, failure)) return true;
        if (!failure.fileAtFault) {
            Log::Error("Preference file " + path + " cannot be used now (" + failure.reason +
                       "); left it as is, preferences are kept in memory only");
            return false;
        }
        std::string aside;
        std::string reason;
        if (!MoveAside(path, aside, reason)) {
            Log::Error("Preference file " + path + " is unreadable (" + failure.reason +
                       ") and could not be " + "moved aside (" + reason +
                       "); preferences are kept in memory only");
            return false;
        }
        Log::Error("Preference file " + path + " is unreadable (" + failure.reason + "); moved it to " +
                   aside + " and started with empty preferences");
    }
    Failure failure;
    if (OpenFile(path, true, failure)) return true;
    Log::Error("Could not create preference file " + path + " (" + failure.reason +
               "); preferences are kept in memory only");
    return false;
}

void Prefs::Close() {
    Store& store = TheStore();
    if (store.db) {
        if (!CommitPending(store, true)) {
            Log::Error("Closing " + store.path + " loses " + std::to_string(store.dirty.size()) +
                       " unsaved preference changes");
        }
        CloseDb(store);
    }
    store = Store();
}

const std::string& Prefs::Path() {
    return TheStore().path;
}

std::string Prefs::DefaultPath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {  // a relative value is to be ignored
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || !*home) {
            Log::Error(
                "No home folder is known for the preference file; preferences are kept in memory only");
            return "";
        }
        base = fs::path(home) / ".local" / "share";
    }
    const fs::path folder = base / "kestrel";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) Log::Error("Could not create the preference folder " + folder.string() + ": " + ec.message());
    return (folder / "prefs.db").string();
}

void Prefs::SetInt(const std::string& key, int32_t value) {
    Value v;
    v.kind = PrefKind::Int;
    v.intValue = value;
    Assign(key, std::move(v));
}

void Prefs::SetFloat(const std::string& key, float value) {
    Value v;
    v.kind = PrefKind::Float;
    v.floatValue = value;
    Assign(key, std::move(v));
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Value v;
    v.kind = PrefKind::String;
    v.stringValue = value;
    Assign(key, std::move(v));
}

int32_t Prefs::GetInt(const std::string& key, int32_t defaultValue) {
    const Value* v = Find(key);
    return v && v->kind == PrefKind::Int ? v->intValue : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    const Value* v = Find(key);
    return v && v->kind == PrefKind::Float ? v->floatValue : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    const Value* v = Find(key);
    return v && v->kind == PrefKind::String ? v->stringValue : defaultValue;
}

bool Prefs::HasKey(const std::string& key) {
    return Find(key) != nullptr;
}

bool Prefs::KindOf(const std::string& key, PrefKind& kind) {
    const Value* v = Find(key);
    if (v) kind = v->kind;
    return v != nullptr;
}

void Prefs::DeleteKey(const std::string& key) {
    Store& store = TheStore();
    const bool known = store.values.erase(key) > 0;
    const bool unreadable = !store.unreadable.empty() && store.unreadable.erase(key) > 0;
    if (store.db && (known || unreadable)) store.dirty.insert(key);
}

void Prefs::DeleteAll() {
    Store& store = TheStore();
    store.values.clear();
    store.dirty.clear();
    store.unreadable.clear();
    if (store.db) store.clearPending = true;
}

void Prefs::Save() {
    Store& store = TheStore();
    if (!store.db || !CommitPending(store, true)) return;
    // Under synchronous=NORMAL a checkpoint syncs the log first: after it every commit is on disk.
    const int rc = sqlite3_wal_checkpoint_v2(store.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Warning("Preference checkpoint of " + store.path + " failed: " + sqlite3_errmsg(store.db));
    }
}

void Prefs::Flush() {
    CommitPending(TheStore(), false);
}

std::vector<PrefEntry> Prefs::All() {
    const Store& store = TheStore();
    std::vector<PrefEntry> entries;
    entries.reserve(store.values.size());
    for (const auto& [key, value] : store.values) {
        entries.push_back({key, value.kind, value.intValue, value.floatValue, value.stringValue});
    }
    std::sort(entries.begin(), entries.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return entries;
}

const char* Prefs::KindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::String:
            return "string";
    }
    return "?";
}

}  // namespace engine
