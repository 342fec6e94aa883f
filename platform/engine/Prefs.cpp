#include "platform/engine/Prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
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
// How often a file that could not be used is tried again while the game runs.
constexpr std::chrono::seconds kRetryInterval{2};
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
    std::string wanted;                          // the file asked for, also while it cannot be used
    uint32_t saveId = 0;                         // this save's id, in its header
    std::string problem;                         // why saving does not work now; empty when it does
    std::chrono::steady_clock::time_point nextRetry{};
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

// What became of an attempt to use a file. Only damage (SQLite's corrupt or not-a-database errors,
// a failed integrity check, a wrong schema) moves a file aside; anything else (a full disk, a denied
// permission, a read-only file or folder, a lock another process holds) leaves it where it is.
struct Failure {
    std::string reason;
    bool damage = true;
};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Failures that may pass: another process, the disk, permissions, memory. Anything else SQLite says
// while it reads a file (an unsupported format, a schema it cannot parse) is the file's own.
bool MayPass(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_INTERRUPT:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return true;
        default:
            return false;
    }
}

// SQLite also says "out of memory" when a damaged file asks it for more than it may allocate at once.
// Room for a fresh database of a megabyte means that the request came from the file.
bool MemoryToSpare() {
    sqlite3* probe = nullptr;
    const bool ok = sqlite3_open(":memory:", &probe) == SQLITE_OK &&
                    sqlite3_exec(probe, "CREATE TABLE t(x); INSERT INTO t VALUES (zeroblob(1048576))",
                                 nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(probe);
    return ok;
}

Failure SqlFailure(sqlite3* db, int rc) {
    return {db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), IsDamage(rc)};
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

// What a file holds, read in full.
struct Loaded {
    std::unordered_map<std::string, Value> values;
    std::unordered_set<std::string> unreadable;  // rows that were skipped
    uint32_t saveId = 0;                         // 0: a file from before saves carried one
    bool created = false;                        // the file was new (or had no tables)
};

uint32_t NewSaveId() {
    std::random_device device;
    uint32_t id = 0;
    while (id == 0) id = device() & 0x7fffffffu;  // user_version is signed
    return id;
}

int ReadSaveId(sqlite3* db, uint32_t& id) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        id = static_cast<uint32_t>(sqlite3_column_int64(stmt, 0));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Checks that the file is sound and holds our table and reads every row. A database without tables is
// fine when mayCreate (the table is made); read-only checks call it a wrong schema.
bool CheckAndLoad(sqlite3* db, Loaded& loaded, Failure& failure, bool mayCreate) {
    sqlite3_stmt* stmt = nullptr;
    auto fail = [&](int rc) {
        failure = {db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), !MayPass(rc)};
        if ((rc & 0xff) == SQLITE_NOMEM && MemoryToSpare()) {
            failure = {failure.reason + " while reading it, with memory to spare: its contents ask for more"};
        }
        sqlite3_finalize(stmt);
        return false;
    };

    // The full check: the quick one does not compare indexes with their tables, and a damaged key
    // index would let one key gain a second row.
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(8)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    std::string check;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        check += (check.empty() ? "" : "; ") + ColumnBytes(stmt, 0);
    if (rc != SQLITE_DONE) return fail(rc);
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (check != "ok") {
        failure = {"integrity check: " + check};
        return false;
    }
    rc = ReadSaveId(db, loaded.saveId);
    if (rc != SQLITE_OK) return fail(rc);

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
        if (!mayCreate) {
            failure = {"it holds no prefs table"};
            return false;
        }
        loaded.saveId = NewSaveId();
        const std::string create = std::string("BEGIN; ") + kCreateTable +
                                   "; PRAGMA user_version=" + std::to_string(loaded.saveId) + "; COMMIT";
        rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(rc);
        }
        loaded.created = true;
        return true;
    }
    if (columns != std::size(kColumns) || !columnsMatch) {
        failure = {"its prefs table has other columns than key, kind, value"};
        return false;
    }

    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key;
        Value value;
        if (ReadRow(stmt, key, value)) {
            loaded.values.emplace(std::move(key), std::move(value));
        } else if (sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
            loaded.unreadable.insert(std::move(key));
        }
    }
    if (rc != SQLITE_DONE) return fail(rc);
    sqlite3_finalize(stmt);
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

// The main file alone, as it is on disk, without replaying a write-ahead log beside it and without
// writing anything (not even a lock or an index file): sound or not, and its save id.
bool CheckAlone(const std::string& path, Loaded& loaded, Failure& failure) {
    // Spaces, "?" and "#" in the path would be read as URI syntax: escape every byte but plain ones.
    std::string escaped = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            escaped += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    escaped += "?immutable=1";
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(escaped.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) failure = SqlFailure(db, rc);
    if (ok) ok = CheckAndLoad(db, loaded, failure, false);
    sqlite3_close(db);
    return ok;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool NonEmpty(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return !ec && size > 0;
}

// The first name base + marker + N (N from 1) that neither it nor any of its side files takes.
std::string FreeName(const std::string& base, const std::string& marker) {
    for (int n = 1; n < 100000; ++n) {
        const std::string target = base + marker + std::to_string(n);
        bool taken = Exists(target);
        for (const char* suffix : kSideSuffixes) taken = taken || Exists(target + suffix);
        if (!taken) return target;
    }
    return "";
}

// Renames path and its side files to path.corrupt-N with the first N that none of them uses.
bool MoveAside(const std::string& path, std::string& aside, std::string& reason) {
    const std::string target = FreeName(path, ".corrupt-");
    if (target.empty()) {
        reason = "every .corrupt-N name is taken";
        return false;
    }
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

// Sets a write-ahead log (and its index) that does not belong to the file at path aside, as
// path.foreign-N-wal: it is kept, but never played into the save.
bool SetLogAside(const std::string& path, std::string& aside, std::string& reason) {
    const std::string target = FreeName(path, ".foreign-");
    if (target.empty()) {
        reason = "every .foreign-N name is taken";
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!Exists(path + suffix)) continue;
        std::error_code ec;
        fs::rename(path + suffix, target + suffix, ec);
        if (ec) {
            reason = "renaming " + path + suffix + " failed: " + ec.message();
            return false;
        }
    }
    aside = target + "-wal";
    return true;
}

// Opens the file at path (created when absent and create is set), checks and loads it. On success
// the store's connection is set up for writing; the loaded rows are handed back, not yet merged.
// A file that cannot be written now but was read is a failure with loaded filled in.
bool OpenFile(const std::string& path, bool create, Loaded& loaded, Failure& failure) {
    Store& store = TheStore();
    loaded = Loaded();
    const bool hadFile = Exists(path);
    // A log beside the file is checked against the file alone first: a log of another database
    // (another save's, or anything else's) would be played into this one when it is opened.
    Loaded alone;
    Failure aloneFailure;
    const bool withLog = hadFile && NonEmpty(path + "-wal");
    const bool aloneSound = withLog && CheckAlone(path, alone, aloneFailure);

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
    const bool sound = CheckAndLoad(db, loaded, failure, true);
    const bool foreign =
        withLog && aloneSound && (!sound || (alone.saveId != 0 && loaded.saveId != alone.saveId));
    if (foreign) {
        CloseDb(store);
        std::string aside;
        std::string reason;
        if (!SetLogAside(path, aside, reason)) {
            failure = {
                "its write-ahead log does not belong to it and could not be set aside (" + reason + ")",
                false};
            return false;
        }
        Log::Error("Preference file " + path +
                   " had a write-ahead log beside it that does not belong to it; set it aside as " + aside +
                   " and read the file without it");
        return OpenFile(path, create, loaded, failure);
    }
    if (!sound) {
        CloseDb(store);
        return false;
    }
    loaded.created = loaded.created || !hadFile;
    auto fail = [&](int code) {
        failure = SqlFailure(db, code);
        CloseDb(store);
        return false;
    };
    if (sqlite3_db_readonly(db, "main") == 1) {
        // SQLite also opens a file read-only when its header asks for a newer writer than any there
        // is (the byte at 18): that is the file's own fault, not the moment's.
        std::ifstream header(path, std::ios::binary);
        char version[2] = {0, 0};
        header.seekg(18);
        header.read(version, 2);
        const bool unwritable = header && static_cast<unsigned char>(version[0]) > 2;
        failure = {unwritable ? "its header names a file format no writer knows" : "the file is read-only",
                   unwritable};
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
    // Every save carries an id of its own in its header, written again by every commit, so that a log
    // of another save is told apart from this one's.
    store.saveId = loaded.saveId != 0 ? loaded.saveId : NewSaveId();
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    store.path = path;
    return true;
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

// Why saving does not work now, for the player; the log has the details.
void SetProblem(Store& store, const std::string& why) {
    store.problem =
        "Progress cannot be saved (" + why + "). It is kept while the game runs; saving is retried.";
}

// Takes what a file holds into the store: changes made since the last commit (or since the start,
// while the file could not be used) win over the file, everything else comes from it.
void Merge(Store& store, Loaded&& loaded) {
    if (store.clearPending) {
        loaded.values.clear();
        loaded.unreadable.clear();
    }
    for (auto& [key, value] : loaded.values) {
        if (store.dirty.count(key) == 0) store.values[key] = std::move(value);
    }
    for (const std::string& key : loaded.unreadable) {
        if (store.dirty.count(key) == 0 && store.values.count(key) == 0) store.unreadable.insert(key);
    }
}

bool OpenOrRecover(const std::string& path, bool logFailures);

// Writes every pending change in one transaction. On failure nothing of it reaches the file and
// every change stays pending for the next attempt; a failure that shows the file damaged moves it
// aside and writes every value to a new file.
bool CommitPending(Store& store, bool logEveryFailure) {
    if (!store.db) {
        if (store.wanted.empty()) return true;
        // The file could not be used: try again now and then (a full disk gets room, a lock is let go).
        const auto now = std::chrono::steady_clock::now();
        if (!logEveryFailure && now < store.nextRetry) return false;
        store.nextRetry = now + kRetryInterval;
        if (!OpenOrRecover(store.wanted, logEveryFailure)) return false;
    }
    if (store.dirty.empty() && !store.clearPending) {
        if (store.failing) {
            Log::Info("Preferences are saved to " + store.path + " again");
            store.failing = false;
            store.problem.clear();
        }
        return true;
    }
    sqlite3* db = store.db;
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && store.clearPending)
        rc = sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
    for (auto it = store.dirty.begin(); rc == SQLITE_OK && it != store.dirty.end(); ++it) {
        const auto found = store.values.find(*it);
        rc = found != store.values.end() ? WriteEntry(store, *it, found->second) : DeleteEntry(store, *it);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) {
        const std::string id = "PRAGMA user_version=" + std::to_string(store.saveId);
        rc = sqlite3_exec(db, id.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        if (store.failing) Log::Info("Preferences are saved to " + store.path + " again");
        store.dirty.clear();
        store.clearPending = false;
        store.failing = false;
        store.problem.clear();
        return true;
    }
    const std::string message = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (IsDamage(rc)) {
        // The file went bad under the game. Its copy is left as it is; the store holds every value.
        const std::string path = store.path;
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        CloseDb(store);
        store.path.clear();
        std::string aside;
        std::string reason;
        if (!MoveAside(path, aside, reason)) {
            Log::Error("Preference file " + path + " turned out damaged while saving (" + message +
                       ") and could not be moved aside (" + reason + "); preferences are kept in memory");
            SetProblem(store, "the save file is damaged");
            store.failing = true;
            return false;
        }
        Log::Error("Preference file " + path + " turned out damaged while saving (" + message +
                   "); moved it to " + aside + " and wrote every preference to a new file");
        for (const auto& [key, value] : store.values) store.dirty.insert(key);
        store.clearPending = false;
        store.unreadable.clear();
        store.nextRetry = {};
        return CommitPending(store, logEveryFailure);
    }
    if (logEveryFailure || !store.failing) {
        Log::Error("Could not save preferences to " + store.path + ": " + message + "; " +
                   std::to_string(store.dirty.size()) + " changed keys are kept for the next attempt");
    }
    SetProblem(store, message);
    store.failing = true;
    return false;
}

// Opens the file at path for the store: a damaged one is moved aside and a new one started; one that
// cannot be used now is left as it is, what could be read of it is kept, and the store goes on in
// memory. On success the file's rows are merged into the store.
bool OpenOrRecover(const std::string& path, bool logFailures) {
    Store& store = TheStore();
    auto unavailable = [&](const std::string& message, const std::string& why) {
        if (logFailures || !store.failing) Log::Error(message);
        SetProblem(store, why);
        store.failing = true;
        return false;
    };
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    Loaded loaded;
    Failure failure;
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            return unavailable(
                "Preference path " + path + " is not a file; preferences are kept in memory only",
                "the save path is not a file");
        }
        if (OpenFile(path, false, loaded, failure)) {
            if (loaded.created) {
                for (const auto& [key, value] : store.values) store.dirty.insert(key);
            }
            Merge(store, std::move(loaded));
            return true;
        }
        if (!failure.damage) {
            // What could be read stays readable in the game.
            if (store.values.empty() && loaded.values.empty()) {
                Loaded alone;
                Failure ignored;
                if (!NonEmpty(path + "-wal") && CheckAlone(path, alone, ignored)) loaded = std::move(alone);
            }
            Merge(store, std::move(loaded));
            return unavailable(
                "Preference file " + path + " cannot be used now (" + failure.reason +
                    "); left it as it is, preferences are kept in memory and saving is retried",
                failure.reason);
        }
        std::string aside;
        std::string reason;
        if (!MoveAside(path, aside, reason)) {
            return unavailable("Preference file " + path + " is unreadable (" + failure.reason +
                                   ") and could not be moved aside (" + reason +
                                   "); preferences are kept in memory only",
                               "the save file is damaged");
        }
        Log::Error("Preference file " + path + " is unreadable (" + failure.reason + "); moved it to " +
                   aside + " and started with empty preferences");
    }
    if (OpenFile(path, true, loaded, failure)) {
        for (const auto& [key, value] : store.values) store.dirty.insert(key);
        Merge(store, std::move(loaded));
        return true;
    }
    return unavailable("Could not create preference file " + path + " (" + failure.reason +
                           "); preferences are kept in memory and saving is retried",
                       failure.reason);
}

// Changes are tracked for a file, also while it cannot be used (they are written once it can).
bool Tracking(const Store& store) {
    return store.db != nullptr || !store.wanted.empty();
}

void Assign(const std::string& key, Value&& value) {
    Store& store = TheStore();
    const auto [it, inserted] = store.values.try_emplace(key);
    if (!inserted && SameValue(it->second, value)) return;
    it->second = std::move(value);
    if (!store.unreadable.empty()) store.unreadable.erase(key);
    if (Tracking(store)) store.dirty.insert(key);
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
    TheStore().wanted = path;
    return OpenOrRecover(path, true);
}

void Prefs::Close() {
    Store& store = TheStore();
    if (store.db || !store.wanted.empty()) {
        if (!CommitPending(store, true) && (!store.dirty.empty() || store.clearPending)) {
            Log::Error("Closing " + store.wanted + " loses " + std::to_string(store.dirty.size()) +
                       " unsaved preference changes");
        }
        CloseDb(store);
    }
    store = Store();
}

bool Prefs::Inspect(const std::string& path, std::vector<PrefEntry>& entries, std::string& problem) {
    entries.clear();
    problem.clear();
    Loaded alone;
    Failure aloneFailure;
    const bool aloneSound = CheckAlone(path, alone, aloneFailure);
    Loaded shown;
    if (!NonEmpty(path + "-wal")) {
        if (!aloneSound) {
            problem = (aloneFailure.damage ? "it is damaged: " : "it cannot be read: ") + aloneFailure.reason;
            return false;
        }
        shown = std::move(alone);
    } else {
        // Its log is read through copies, so that nothing of the save is written, not even an index.
        std::error_code ec;
        static int counter = 0;
        const fs::path folder = fs::temp_directory_path(ec) / ("kestrel-inspect-" + std::to_string(getpid()) +
                                                               "-" + std::to_string(++counter));
        fs::remove_all(folder, ec);
        fs::create_directories(folder, ec);
        const std::string copy = (folder / "prefs.db").string();
        fs::copy_file(path, copy, ec);
        if (!ec) fs::copy_file(path + "-wal", copy + "-wal", ec);
        Loaded withLog;
        Failure failure{"copying it failed: " + ec.message(), false};
        bool sound = false;
        if (!ec) {
            sqlite3* db = nullptr;
            int rc = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sound = rc == SQLITE_OK && CheckAndLoad(db, withLog, failure, false);
            if (rc != SQLITE_OK) failure = SqlFailure(db, rc);
            sqlite3_close(db);
        }
        fs::remove_all(folder, ec);
        if (sound && (!aloneSound || alone.saveId == 0 || alone.saveId == withLog.saveId)) {
            shown = std::move(withLog);
        } else if (aloneSound) {
            problem = "its write-ahead log does not belong to it; shown without the log";
            shown = std::move(alone);
        } else {
            problem = (failure.damage ? "it is damaged: " : "it cannot be read: ") + failure.reason;
            return false;
        }
    }
    for (const auto& [key, value] : shown.values) {
        entries.push_back({key, value.kind, value.intValue, value.floatValue, value.stringValue});
    }
    std::sort(entries.begin(), entries.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return true;
}

const std::string& Prefs::Problem() {
    return TheStore().problem;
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
    if (Tracking(store) && (known || unreadable)) store.dirty.insert(key);
}

void Prefs::DeleteAll() {
    Store& store = TheStore();
    store.values.clear();
    store.dirty.clear();
    store.unreadable.clear();
    if (Tracking(store)) store.clearPending = true;
}

void Prefs::Save() {
    Store& store = TheStore();
    if (!CommitPending(store, true) || !store.db) return;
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
