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
#include <iterator>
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
// How often the file on disk is checked for damage while the game runs (a commit only reads the pages
// it changes, and those from its cache), and how long the player is told what became of a save.
constexpr std::chrono::seconds kCheckInterval{20};
constexpr std::chrono::seconds kNoticeTime{30};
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
    std::string notice;                          // what became of a damaged or newer save, for the player
    std::chrono::steady_clock::time_point noticeUntil{};
    std::chrono::steady_clock::time_point nextCheck{};  // when the file on disk is checked again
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
    bool newer = false;  // written by a newer version of the game: read, but not to be written in place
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

// One row of the file into a value (its key, kind and value in the columns from first on); false (with
// the error logged) when the row cannot be read.
bool ReadRow(sqlite3_stmt* stmt, std::string& key, Value& value, int first = 0) {
    if (sqlite3_column_type(stmt, first) == SQLITE_NULL) {
        Log::Error("Preference file holds a row without a key; skipped it");
        return false;
    }
    key = ColumnBytes(stmt, first);
    const std::string kind = ColumnBytes(stmt, first + 1);
    const int type = sqlite3_column_type(stmt, first + 2);
    bool typeOk = false;
    if (kind == "int") {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, first + 2);
        typeOk = type == SQLITE_INTEGER && v >= std::numeric_limits<int32_t>::min() &&
                 v <= std::numeric_limits<int32_t>::max();
        value.kind = PrefKind::Int;
        value.intValue = static_cast<int32_t>(v);
    } else if (kind == "float") {
        value.kind = PrefKind::Float;
        if (type == SQLITE_FLOAT) {
            typeOk = true;
            value.floatValue = static_cast<float>(sqlite3_column_double(stmt, first + 2));
        } else if (type == SQLITE_BLOB && sqlite3_column_bytes(stmt, first + 2) == sizeof(float)) {
            // A NaN: SQLite stores a NaN real as NULL, so its bits are kept as a blob.
            typeOk = true;
            std::memcpy(&value.floatValue, sqlite3_column_blob(stmt, first + 2), sizeof(float));
        }
    } else if (kind == "string") {
        typeOk = type == SQLITE_TEXT;
        value.kind = PrefKind::String;
        value.stringValue = ColumnBytes(stmt, first + 2);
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
    bool newerLayout = false;                    // its table has columns after ours (a newer version's)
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
    if (columns < std::size(kColumns) || !columnsMatch) {
        failure = {"its prefs table has other columns than key, kind, value"};
        return false;
    }
    // Columns after ours come from a newer version of the game: ours are read as they are.
    loaded.newerLayout = columns > std::size(kColumns);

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

// Renames path and its side files to path.corrupt-N (or another marker) with the first N that none of
// them uses.
bool MoveAside(const std::string& path, std::string& aside, std::string& reason,
               const std::string& marker = ".corrupt-") {
    const std::string target = FreeName(path, marker);
    if (target.empty()) {
        reason = "every " + marker + "N name is taken";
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

// ---- Salvage --------------------------------------------------------------------------------------
// What can still be read of a damaged save: rows reached through the key index, then rows reached by
// walking the table, each read resumed past the damage where it stopped. A save whose first page (the
// header and the list of tables) is damaged is read with a first page made afresh, since the game's
// table and index always have the same places in the file.

struct Salvage {
    std::unordered_map<std::string, Value> values;
    int lost = 0;            // rows known to exist that could not be read
    bool lostKnown = false;  // lost counts every row lost (the index or the table was read whole)
    uint32_t saveId = 0;
};

// Far more rows than any save holds: a damaged file read in circles stops here.
constexpr size_t kMaxSalvageRows = 1000000;

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    if (bytes.size() < at + 4) return 0;
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
}

void PutBigEndian32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The page size the file was written with: its header's when that is one SQLite writes and fits the
// file, else the one the game's saves use.
uint32_t PageSizeOf(const std::string& bytes) {
    uint32_t size = bytes.size() >= 18 ? (uint32_t(uint8_t(bytes[16])) << 8) | uint8_t(bytes[17]) : 0;
    if (size == 1) size = 65536;
    const bool power = size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
    if (power && bytes.size() % size == 0) return size;
    for (uint32_t candidate : {4096u, 1024u, 2048u, 8192u, 16384u, 32768u, 65536u, 512u}) {
        if (bytes.size() >= candidate && bytes.size() % candidate == 0) return candidate;
    }
    return 4096;
}

// The damaged file with its first page taken from a fresh save of the same page size (its table at
// page 2, its index at page 3, as in every save the game writes) and its page count and save id kept.
bool WithFreshFirstPage(const std::string& damaged, const std::string& into) {
    std::string bytes = ReadAll(damaged);
    const uint32_t pageSize = PageSizeOf(bytes);
    if (bytes.size() < 2u * pageSize) return false;
    bytes.resize(bytes.size() - bytes.size() % pageSize);
    const std::string templatePath = into + ".template";
    std::error_code ec;
    fs::remove(templatePath, ec);
    sqlite3* db = nullptr;
    bool made = sqlite3_open(templatePath.c_str(), &db) == SQLITE_OK;
    const std::string create = "PRAGMA page_size=" + std::to_string(pageSize) + "; " + kCreateTable;
    made = made && sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    const std::string fresh = ReadAll(templatePath);
    fs::remove(templatePath, ec);
    if (!made || fresh.size() < pageSize) return false;
    const uint32_t saveId = BigEndian32(bytes, 60);
    bytes.replace(0, pageSize, fresh.substr(0, pageSize));
    const uint32_t pages = static_cast<uint32_t>(bytes.size() / pageSize);
    PutBigEndian32(bytes, 28, pages);
    PutBigEndian32(bytes, 32, 0);  // no free-page list: its pages are read as what they are
    PutBigEndian32(bytes, 36, 0);
    PutBigEndian32(bytes, 60, saveId);
    PutBigEndian32(bytes, 92, BigEndian32(bytes, 24));  // the page count is valid for this version
    return WriteAll(into, bytes);
}

// Rows of one copy of the save. Every read is resumed past the place where damage stopped it.
void SalvageCopy(sqlite3* db, Salvage& out) {
    sqlite3_exec(db, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
    ReadSaveId(db, out.saveId);
    std::unordered_map<int64_t, std::string> keyOfRow;  // rowids the index names
    bool indexWhole = false;

    // Through the index: every key with its rowid, in key order; each value then found by its rowid.
    sqlite3_stmt* byKey = nullptr;
    sqlite3_stmt* byRow = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, rowid FROM prefs INDEXED BY sqlite_autoindex_prefs_1 ORDER BY key", -1,
                       &byKey, nullptr);
    sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs WHERE rowid = ?1", -1, &byRow, nullptr);
    std::vector<std::string> indexKeys;
    if (byKey) {
        int rc = 0;
        while (indexKeys.size() < kMaxSalvageRows && (rc = sqlite3_step(byKey)) == SQLITE_ROW) {
            const std::string key = ColumnBytes(byKey, 0);
            keyOfRow[sqlite3_column_int64(byKey, 1)] = key;
            indexKeys.push_back(key);
        }
        indexWhole = rc == SQLITE_DONE;
    }
    for (const auto& [rowid, key] : keyOfRow) {
        if (!byRow) break;
        sqlite3_bind_int64(byRow, 1, rowid);
        if (sqlite3_step(byRow) == SQLITE_ROW) {
            std::string rowKey;
            Value value;
            if (ReadRow(byRow, rowKey, value) && rowKey == key) out.values.emplace(rowKey, std::move(value));
        }
        sqlite3_reset(byRow);
    }
    sqlite3_finalize(byKey);
    sqlite3_finalize(byRow);

    // By the table: in rowid order, resumed after damage at the next rowids (one by one, then in
    // growing steps).
    sqlite3_stmt* scan = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, key, kind, value FROM prefs NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid",
                       -1, &scan, nullptr);
    bool tableWhole = false;
    int unreadableRows = 0;
    if (scan) {
        int64_t from = std::numeric_limits<int64_t>::min();
        int misses = 0;
        // Damaged pages may give rowids out of order: every restart begins further on than the last
        // one, and the reading stops after a bound of rows and restarts.
        size_t rowsRead = 0;
        for (int restarts = 0; restarts < 4096 && rowsRead < kMaxSalvageRows; ++restarts) {
            sqlite3_bind_int64(scan, 1, from);
            int rc = 0;
            bool any = false;
            int64_t last = from;
            while (rowsRead < kMaxSalvageRows && (rc = sqlite3_step(scan)) == SQLITE_ROW) {
                ++rowsRead;
                any = true;
                last = sqlite3_column_int64(scan, 0);
                std::string key;
                Value value;
                if (ReadRow(scan, key, value, 1)) {
                    out.values.emplace(std::move(key), std::move(value));  // the index's reading stays
                } else {
                    ++unreadableRows;
                }
            }
            sqlite3_reset(scan);
            if (rc == SQLITE_DONE && from == std::numeric_limits<int64_t>::min() && misses == 0) {
                tableWhole = true;
                break;
            }
            if (rc == SQLITE_DONE) break;
            // Damage: go on after the last row read.
            if (any) misses = 0;
            ++misses;
            if (misses > 80) break;
            const int64_t base = std::max(any ? last : from, from == std::numeric_limits<int64_t>::min() ? 0 : from);
            const int64_t step = misses <= 16 ? 1 : (int64_t{1} << std::min(misses - 16, 62));
            if (base > std::numeric_limits<int64_t>::max() - step) break;
            from = base + step;
        }
    }
    sqlite3_finalize(scan);

    if (indexWhole) {
        out.lost = 0;
        for (const std::string& key : indexKeys) out.lost += out.values.count(key) == 0 ? 1 : 0;
        out.lostKnown = true;
    } else if (tableWhole) {
        out.lost = unreadableRows;
        out.lostKnown = true;
    } else {
        int named = 0;
        for (const std::string& key : indexKeys) named += out.values.count(key) == 0 ? 1 : 0;
        out.lost = std::max(named, unreadableRows);
    }
}

// Salvages the damaged save at path (and its log) through copies, so that the damaged file stays
// exactly as it was found.
Salvage SalvageFile(const std::string& path) {
    Salvage best;
    std::error_code ec;
    static int counter = 0;
    const fs::path folder = fs::temp_directory_path(ec) /
                            ("kestrel-salvage-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    const std::string copy = (folder / "save.db").string();
    const bool withLog = NonEmpty(path + "-wal");
    // With its log (its latest commits) and without; the file alone, then with a fresh first page.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const bool log = attempt % 2 == 0;
        const bool freshFirstPage = attempt >= 2;
        if (log && !withLog) continue;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(copy + suffix, ec);
        bool copied = false;
        if (freshFirstPage) {
            copied = WithFreshFirstPage(path, copy);
        } else {
            fs::copy_file(path, copy, ec);
            copied = !ec;
        }
        if (copied && log) {
            fs::copy_file(path + "-wal", copy + "-wal", ec);
            copied = !ec;
        }
        if (!copied) continue;
        sqlite3* db = nullptr;
        Salvage found;
        if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            SalvageCopy(db, found);
        }
        sqlite3_close(db);
        if (found.values.size() > best.values.size() ||
            (found.values.size() == best.values.size() && found.lostKnown && !best.lostKnown)) {
            if (found.saveId == 0) found.saveId = best.saveId;
            best = std::move(found);
        }
        // Whole with every row: nothing better is to be had.
        if (best.lostKnown && best.lost == 0 && !best.values.empty()) break;
    }
    fs::remove_all(folder, ec);
    return best;
}

// What the player is told of a salvaged save, in one line.
std::string SalvageNotice(const Salvage& salvage, const std::string& aside) {
    const std::string kept = "the damaged file is kept as " + fs::path(aside).filename().string();
    const size_t n = salvage.values.size();
    auto values = [](size_t count) { return std::to_string(count) + (count == 1 ? " value" : " values"); };
    if (n == 0) return "The save file was damaged and nothing of it could be read; " + kept + ".";
    if (salvage.lostKnown && salvage.lost == 0) {
        return "The save file was damaged; all of its " + values(n) + " were recovered (" + kept + ").";
    }
    if (salvage.lostKnown) {
        return "The save file was damaged: " + values(n) + " recovered, " + std::to_string(salvage.lost) +
               " lost; " + kept + ".";
    }
    return "The save file was damaged: " + values(n) + " recovered, others may be lost; " + kept + ".";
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
        const bool newer = header && static_cast<unsigned char>(version[0]) > 2;
        failure = {newer ? "its header asks for a newer writer than this version has" : "the file is read-only",
                   false, newer};
        CloseDb(store);
        return false;
    }
    if (loaded.newerLayout) {
        failure = {"its table has columns that a newer version of the game added", false, true};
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
bool CommitPending(Store& store, bool logEveryFailure);

void Notify(Store& store, const std::string& notice) {
    store.notice = notice;
    store.noticeUntil = std::chrono::steady_clock::now() + kNoticeTime;
}

// The file went bad under the game: it is moved aside as it is and every value (the store holds them
// all) is written to a new file.
bool RewriteDamaged(Store& store, const std::string& message, bool logEveryFailure) {
    const std::string path = store.path;
    if (store.db) sqlite3_db_config(store.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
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
    Log::Error("Preference file " + path + " turned out damaged while saving (" + message + "); moved it to " +
               aside + " and wrote every preference to a new file");
    Notify(store, "The save file was damaged while the game ran; every value was written to a new file "
                  "(the damaged file is kept as " + fs::path(aside).filename().string() + ").");
    for (const auto& [key, value] : store.values) store.dirty.insert(key);
    store.clearPending = false;
    store.unreadable.clear();
    store.nextRetry = {};
    return CommitPending(store, logEveryFailure);
}

// Reads the whole file on disk through a connection of its own (the store's own connection keeps
// pages in its cache): empty when it is sound, else what is wrong. Only damage counts; a file that
// cannot be read now is left to the next check.
std::string DamageOnDisk(const std::string& path) {
    sqlite3* db = nullptr;
    std::string damage;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(8)", -1, &stmt, nullptr);
        std::string check;
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            check += (check.empty() ? "" : "; ") + ColumnBytes(stmt, 0);
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        if (IsDamage(rc)) {
            damage = sqlite3_errmsg(db);
        } else if (rc == SQLITE_DONE && check != "ok") {
            damage = "integrity check: " + check;
        }
    }
    sqlite3_close(db);
    return damage;
}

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
        // Now and then (and at every explicit save) the whole file on disk is read for damage.
        const auto now = std::chrono::steady_clock::now();
        if (logEveryFailure || now >= store.nextCheck) {
            store.nextCheck = now + kCheckInterval;
            if (const std::string damage = DamageOnDisk(store.path); !damage.empty()) {
                return RewriteDamaged(store, damage, logEveryFailure);
            }
        }
        return true;
    }
    const std::string message = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (IsDamage(rc)) return RewriteDamaged(store, message, logEveryFailure);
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
        if (failure.newer) {
            // A newer version's save is never written in this version's form in its place: it is kept
            // as it is, and what this version reads of it goes to a new file.
            std::string aside;
            std::string reason;
            if (!MoveAside(path, aside, reason, ".newer-")) {
                Merge(store, std::move(loaded));
                return unavailable("Preference file " + path + " was written by a newer version of the game (" +
                                       failure.reason + ") and could not be set aside (" + reason +
                                       "); its values are kept in memory only",
                                   "the save is from a newer version of the game");
            }
            Log::Warning("Preference file " + path + " was written by a newer version of the game (" +
                         failure.reason + "); kept it as " + aside + " and read its " +
                         std::to_string(loaded.values.size()) + " preferences into a new file");
            for (auto& [key, value] : loaded.values) store.values.try_emplace(key, std::move(value));
            Notify(store, "This save was written by a newer version of the game: its values were read into a new "
                          "file, and the newer file is kept as " + fs::path(aside).filename().string() + ".");
            loaded = Loaded();
        } else if (!failure.damage) {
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
        if (!failure.newer) {
            std::string aside;
            std::string reason;
            if (!MoveAside(path, aside, reason)) {
                return unavailable("Preference file " + path + " is unreadable (" + failure.reason +
                                       ") and could not be moved aside (" + reason +
                                       "); preferences are kept in memory only",
                                   "the save file is damaged");
            }
            // What can still be read of it is taken into the new file; the player is told what was lost.
            const Salvage salvage = SalvageFile(aside);
            Log::Error("Preference file " + path + " is unreadable (" + failure.reason + "); moved it to " +
                       aside + " and recovered " + std::to_string(salvage.values.size()) + " preferences of it (" +
                       (salvage.lostKnown ? std::to_string(salvage.lost) : "an unknown number") + " lost)");
            for (const auto& [key, value] : salvage.values) store.values.try_emplace(key, value);
            Notify(store, SalvageNotice(salvage, aside));
        }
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

const std::string& Prefs::Notice() {
    Store& store = TheStore();
    if (!store.notice.empty() && std::chrono::steady_clock::now() >= store.noticeUntil) store.notice.clear();
    return store.notice;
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
