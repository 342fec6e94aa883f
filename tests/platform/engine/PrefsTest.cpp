/*
 * Checks a static key-value preference store kept in an SQLite file: what survives a close and
 * reopen, how the table looks to plain SQL, and how broken files, odd rows, unusable paths and a
 * full disk are handled. The fixture gives each test its own folder and database path. Setters
 * change values in memory first, and Flush or Close carries them to the file, where a test reads
 * them back through Prefs or with its own query. The store is shared by the whole process, so the
 * tests close it before they open another path.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/SaveFiles.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefEntry;
using engine::PrefKind;
using engine::Prefs;
namespace fs = std::filesystem;
using savefiles::Query;
using savefiles::ReadFile;
using savefiles::WriteFile;

namespace {

// Compared word for word with the text SQLite keeps in sqlite_schema, so spacing counts too. The
// value column has no declared type, which lets SQLite keep an integer, real, text or NULL just as
// it was given.
constexpr const char* kSchema = "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)";

// Floats are compared as bit patterns because == would call -0.0f equal to 0.0f and a NaN unequal
// to itself.
uint32_t Bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float FromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for tests within one process. A folder left by an earlier process with the same id
        // is cleared first.
        dir_ = fs::temp_directory_path() /
               ("kestrel-prefs-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "prefs.db").string();
    }
    void TearDown() override {
        // Close comes before the folder is deleted, as it may still write pending changes to the
        // file.
        Prefs::Close();
        fs::remove_all(dir_);
    }
    // Close writes what is pending, so values read afterwards come from the file and not from
    // memory. A failed ASSERT here leaves only this helper; the calling test goes on.
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(path_));
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(PrefsTest, EveryKindRoundTripsAcrossReopenBitExact) {
    struct FloatCase {
        std::string key;
        uint32_t bits;
    };
    // SQLite stores a bound NaN as NULL, which would lose the payload bits, so that case needs
    // more than a plain real value in the table.
    const std::vector<FloatCase> floats = {
        {"point one", Bits(0.1f)},
        {"negative zero", Bits(-0.0f)},
        {"smallest denormal", 0x00000001u},
        {"max", Bits(std::numeric_limits<float>::max())},
        {"infinity", Bits(std::numeric_limits<float>::infinity())},
        {"minus infinity", Bits(-std::numeric_limits<float>::infinity())},
        {"nan with payload", 0x7fc01234u},
    };
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"min", std::numeric_limits<int32_t>::min()},
        {"minus one", -1},
        {"zero", 0},
        {"max int", std::numeric_limits<int32_t>::max()},
    };
    // The last pair gives its lengths, 10 and 4, because building a string from a bare literal
    // would stop at the first NUL. The quotes and the SQL text in another pair show that keys and
    // values are never read as part of a statement.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"Bob0801CurrentHoodID", "hood_07"},
        {"名前 ключ 🚗", "значение 値 ✓"},
        {"it's \"quoted\"", "'; DROP TABLE prefs; --"},
        {"", "empty key"},
        {std::string("nul\0inside", 10), std::string("a\0b\n", 4)},
    };

    ASSERT_TRUE(Prefs::Open(path_));
    for (const auto& c : floats) Prefs::SetFloat(c.key, FromBits(c.bits));
    for (const auto& [key, value] : ints) Prefs::SetInt(key, value);
    for (const auto& [key, value] : strings) Prefs::SetString(key, value);
    Reopen();

    // The defaults 42 and "absent" match none of the stored values, so a key lost on the way
    // cannot pass by accident.
    for (const auto& c : floats) {
        EXPECT_EQ(Bits(Prefs::GetFloat(c.key, 42.0f)), c.bits) << c.key;
    }
    for (const auto& [key, value] : ints) EXPECT_EQ(Prefs::GetInt(key, 42), value) << key;
    for (const auto& [key, value] : strings) EXPECT_EQ(Prefs::GetString(key, "absent"), value) << key;
    PrefKind kind;
    ASSERT_TRUE(Prefs::KindOf("max", kind));
    EXPECT_EQ(kind, PrefKind::Float);
    const std::vector<PrefEntry> all = Prefs::All();
    // The 7 float, 4 int and 6 string keys are all different, so 17 entries must come back. The
    // empty key sorts before the rest.
    ASSERT_EQ(all.size(), floats.size() + ints.size() + strings.size());
    EXPECT_EQ(all.front().key, "");
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto& a, auto& b) { return a.key < b.key; }));
}

TEST_F(PrefsTest, OtherKindOrAbsentKeyGivesTheDefault) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetFloat("Volume", 0.5f);
    Prefs::SetInt("Cash", 300);
    Prefs::SetString("Name", "Bob");
    // A value is not converted to the kind asked for: Volume holds 0.5f, yet reading it as an int
    // gives the default 7 and not 0.
    EXPECT_EQ(Prefs::GetInt("Volume", 7), 7);
    EXPECT_EQ(Prefs::GetString("Volume", "x"), "x");
    EXPECT_EQ(Prefs::GetFloat("Cash", 1.5f), 1.5f);
    EXPECT_EQ(Prefs::GetInt("Name", -3), -3);
    EXPECT_EQ(Prefs::GetInt("Missing", 9), 9);
    EXPECT_EQ(Prefs::GetInt("cash"), 0);  // keys are case-sensitive
    EXPECT_TRUE(Prefs::HasKey("Volume"));

    // Setting another kind replaces the key's kind, also on file.
    Prefs::SetInt("Volume", 2);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Volume"), 2);
    EXPECT_EQ(Prefs::GetFloat("Volume", -1.0f), -1.0f);
}

TEST_F(PrefsTest, DeletesPersist) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetInt("c", 3);
    // Flushing first puts "b" in the file, so the later delete has to remove a stored row and not
    // just drop a pending change.
    Prefs::Flush();
    Prefs::DeleteKey("b");
    Reopen();
    EXPECT_TRUE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_TRUE(Prefs::HasKey("c"));

    // The set after DeleteAll must outlive it: if the two reached the file in the wrong order,
    // "after" would be wiped as well.
    Prefs::DeleteAll();
    Prefs::SetString("after", "kept");
    Reopen();
    ASSERT_EQ(Prefs::All().size(), 1u);
    EXPECT_EQ(Prefs::GetString("after"), "kept");
}

TEST_F(PrefsTest, ChangesReachTheFileOnFlushInOneReadableTable) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("Cash", -250);
    Prefs::SetFloat("Volume", 0.75f);
    Prefs::SetString("Name", "Bob");
    EXPECT_EQ(Prefs::GetInt("Cash"), -250);
    // The getter already sees -250 here while the table has no row, which shows that setters alone
    // do not write.
    EXPECT_TRUE(Query(path_, "SELECT * FROM prefs").empty());

    Prefs::Flush();
    using Rows = std::vector<std::vector<std::string>>;
    // typeof reports how SQLite really stored each value. 0.75 has an exact binary form, so its
    // text has no rounding tail.
    EXPECT_EQ(Query(path_, "SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
              (Rows{{"Cash", "int", "integer", "-250"},
                    {"Name", "string", "text", "Bob"},
                    {"Volume", "float", "real", "0.75"}}));
    EXPECT_EQ(Query(path_, "SELECT sql FROM sqlite_schema WHERE type = 'table'"), (Rows{{kSchema}}));
    // WAL mode is recorded in the database file itself, so a separate connection sees it too.
    EXPECT_EQ(Query(path_, "PRAGMA journal_mode"), (Rows{{"wal"}}));
}

TEST_F(PrefsTest, UnreadableFileIsMovedAsideAndWhatCanBeReadIsKept) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const std::string& p) { WriteFile(p, std::string(4096, 'x') + "not a database"); }},
        {"other tables only", [](const std::string& p) { Query(p, "CREATE TABLE scores(name, points)"); }},
        {"prefs with other columns",
         [](const std::string& p) { Query(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)"); }},
        {"truncated",
         [](const std::string& p) {
             // The 2000 values alone take 80000 bytes, well past the 16384 checked below, so half
             // the file still spans several pages. Close has to come before the cut, since it
             // brings the rows from the write-ahead log into the main file.
             ASSERT_TRUE(Prefs::Open(p));
             for (int i = 0; i < 2000; ++i) Prefs::SetString("key" + std::to_string(i), std::string(40, 'v'));
             Prefs::Close();
             const auto size = fs::file_size(p);
             ASSERT_GT(size, 16384u);
             fs::resize_file(p, size / 2);
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // With a folder for each case, the first free suffix is 1 every time.
        const fs::path folder = dir_ / std::to_string(i);
        fs::create_directories(folder);
        const std::string path = (folder / "prefs.db").string();
        cases[i].write(path);
        // Taken before Open, so the file moved aside can be compared byte for byte with what was
        // there.
        const std::string original = ReadFile(path);

        LogCapture capture;
        EXPECT_TRUE(Prefs::Open(path));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "moved it to " + path + ".corrupt-1"));
        // Only the cut save has rows left to read; each is kept as it was written.
        const std::vector<engine::PrefEntry> kept = Prefs::All();
        EXPECT_EQ(kept.empty(), std::string(cases[i].name) != "truncated");
        for (const engine::PrefEntry& e : kept) EXPECT_EQ(e.stringValue, std::string(40, 'v')) << e.key;
        EXPECT_EQ(ReadFile(path + ".corrupt-1"), original);

        // The new file at the path works like any other.
        Prefs::SetInt("fresh", 1);
        Prefs::Close();
        // A new capture counts only what the second Open logs: the replacement file must read back
        // without an error.
        LogCapture reopen;
        EXPECT_TRUE(Prefs::Open(path));
        EXPECT_EQ(Prefs::GetInt("fresh"), 1);
        EXPECT_EQ(reopen.Count(LogLevel::Error), 0u);
        Prefs::Close();
    }
}

TEST_F(PrefsTest, LaterCorruptionTakesTheNextFreeSuffixWithItsSideFiles) {
    WriteFile(path_, "first broken file");
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::Close();

    WriteFile(path_, "second broken file");
    // SQLite looks for a log under the database name plus "-wal". Left behind, this one would sit
    // beside the new database, so it has to move along and take the same suffix.
    WriteFile(path_ + "-wal", "its log");
    LogCapture capture;
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, path_ + ".corrupt-2"));
    EXPECT_EQ(ReadFile(path_ + ".corrupt-1"), "first broken file");
    EXPECT_EQ(ReadFile(path_ + ".corrupt-2"), "second broken file");
    EXPECT_EQ(ReadFile(path_ + ".corrupt-2-wal"), "its log");
}

TEST_F(PrefsTest, UnreadableRowsAreSkippedNamedAndLeftInTheFile) {
    Query(path_, kSchema);
    // Each bad row fails in its own way: an unknown kind, text as an int, 2^40 which does not fit
    // in 32 bits, NULL as a float, and a number as a string.
    Query(path_,
          "INSERT INTO prefs VALUES('Good', 'int', 5), ('Weird', 'bool', 1), ('TextInt', 'int', 'abc'),"
          "('HugeInt', 'int', 1099511627776), ('NullFloat', 'float', NULL), ('NumberString', 'string', 3)");
    LogCapture capture;
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("Good"), 5);
    EXPECT_EQ(Prefs::All().size(), 1u);
    for (const char* key : {"Weird", "TextInt", "HugeInt", "NullFloat", "NumberString"}) {
        EXPECT_TRUE(capture.Contains(LogLevel::Error, std::string("\"") + key + "\"")) << key;
    }
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));

    Prefs::SetInt("Good", 6);
    Prefs::SetString("Weird", "replaced");
    Prefs::Close();
    // Six rows went in and six remain: Good is updated, Weird is replaced under the same key, and
    // the four others stay although Prefs could not read them.
    EXPECT_EQ(Query(path_, "SELECT count(*) FROM prefs"), (std::vector<std::vector<std::string>>{{"6"}}));
    EXPECT_EQ(Query(path_, "SELECT kind, value FROM prefs WHERE key = 'Weird'"),
              (std::vector<std::vector<std::string>>{{"string", "replaced"}}));
}

// Open returns false in these cases, yet set, get, Flush and Save keep working on values in
// memory. An empty path logs nothing, while a path that cannot be used logs one error. A folder at
// the path must not be moved aside like a broken file.
TEST_F(PrefsTest, UnusablePathOrEmptyPathRunsInMemory) {
    const std::string missingFolder = (dir_ / "no" / "such" / "folder" / "prefs.db").string();
    const std::string folder = (dir_ / "a folder").string();
    fs::create_directories(folder);
    for (const std::string& path : {missingFolder, folder, std::string()}) {
        SCOPED_TRACE(path);
        LogCapture capture;
        EXPECT_FALSE(Prefs::Open(path));
        EXPECT_EQ(capture.Count(LogLevel::Error), path.empty() ? 0u : 1u);
        EXPECT_EQ(Prefs::Path(), "");
        Prefs::SetInt("Cash", 5);
        Prefs::Flush();
        Prefs::Save();
        EXPECT_EQ(Prefs::GetInt("Cash"), 5);
        Prefs::Close();
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder + ".corrupt-1"));
}

TEST_F(PrefsTest, FailedWriteKeepsTheChangesForTheNextFlush) {
    // Installed before Open and removed after Close, so the store's whole time with the file open
    // passes with it in place.
    FaultyDisk::Install();
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("Cash", 100);
    Prefs::Flush();

    FaultyDisk::fault = FaultyDisk::Fault::Full;
    LogCapture capture;
    // The file still holds Cash as 100 from the first flush. The later delete must win over the
    // pending 200 and survive both failed flushes, or Cash would be back after the reopen.
    Prefs::SetInt("Cash", 200);
    Prefs::DeleteKey("Cash");
    Prefs::SetInt("Cups", 3);
    Prefs::Flush();
    Prefs::Flush();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Could not save preferences to " + path_));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);  // once, not every frame
    EXPECT_EQ(Prefs::GetInt("Cups"), 3);
    EXPECT_FALSE(Prefs::HasKey("Cash"));

    FaultyDisk::fault = FaultyDisk::Fault::None;
    Prefs::Flush();
    Prefs::Close();
    FaultyDisk::Remove();
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("Cups"), 3);
    EXPECT_FALSE(Prefs::HasKey("Cash"));
}

TEST_F(PrefsTest, DefaultPathIsUnderTheDataHomeWithItsFolderMade) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the text that getenv returned. Later, old serves only
    // to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    EXPECT_EQ(Prefs::DefaultPath(), (dir_ / "kestrel" / "prefs.db").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "kestrel"));
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
