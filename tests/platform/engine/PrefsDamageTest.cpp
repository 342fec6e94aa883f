// What a save does when its file is damaged or cannot be used: only damage moves it aside, a failure
// of the moment leaves it where it is and keeps the game's changes until they can be written.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/SaveFiles.h"
#include "tests/support/SaveFolder.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using savefiles::Query;
using savefiles::ReadFile;
using savefiles::WriteFile;
namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 400;  // enough rows for several table and index pages

class PrefsDamageTest : public savefiles::SaveFolderTest {
public:
    void TearDown() override {
        FaultyDisk::fault = FaultyDisk::Fault::None;
        SaveFolderTest::TearDown();
    }

    // A save of kKeys keys written and closed the way the game leaves it.
    void WriteSave() {
        ASSERT_TRUE(Prefs::Open(path_));
        Prefs::SetInt("Cash", 2500);
        Prefs::SetString("Nick", "Zoe Q");
        for (int i = 0; i < kKeys; ++i)
            Prefs::SetString("Car" + std::to_string(i), "paint " + std::to_string(i));
        Prefs::Close();
    }
    static bool HoldsTheSave() {
        if (Prefs::GetInt("Cash") != 2500 || Prefs::GetString("Nick") != "Zoe Q") return false;
        for (int i = 0; i < kKeys; ++i) {
            if (Prefs::GetString("Car" + std::to_string(i)) != "paint " + std::to_string(i)) return false;
        }
        return true;
    }
    // Where the key index holds this key (the table's copy is followed by its kind).
    size_t IndexedKeyAt(const std::string& key) {
        const std::string data = ReadFile(path_);
        for (size_t at = data.find(key); at != std::string::npos; at = data.find(key, at + 1)) {
            if (data.compare(at + key.size(), 6, "string") != 0) return at;
        }
        ADD_FAILURE() << "no index entry for " << key;
        return 0;
    }
};

// Damage: the file is moved aside unchanged, the error names where it went, the game starts empty and
// the new file at the path works.
TEST_F(PrefsDamageTest, DamagedFilesAreMovedAsideUnchanged) {
    struct Case {
        const char* name;
        std::function<void(PrefsDamageTest&)> damage;
    };
    const std::vector<Case> cases = {
        {"cut to half", [](PrefsDamageTest& t) { fs::resize_file(t.path_, fs::file_size(t.path_) / 2); }},
        {"cut to its first page", [](PrefsDamageTest& t) { fs::resize_file(t.path_, t.PageSize()); }},
        {"cut inside its header", [](PrefsDamageTest& t) { fs::resize_file(t.path_, 50); }},
        {"first page zeroed", [](PrefsDamageTest& t) { t.Patch(0, std::string(t.PageSize(), '\0')); }},
        {"a table page zeroed",
         [](PrefsDamageTest& t) { t.Patch(2 * t.PageSize(), std::string(t.PageSize(), '\0')); }},
        {"last page zeroed",
         [](PrefsDamageTest& t) {
             t.Patch(fs::file_size(t.path_) - t.PageSize(), std::string(t.PageSize(), '\0'));
         }},
        {"a key in the key index changed",
         [](PrefsDamageTest& t) { t.Patch(t.IndexedKeyAt("Car17") + 1, "b"); }},
        {"not a database", [](PrefsDamageTest& t) { WriteFile(t.path_, std::string(8192, '\x5a')); }},
        {"a page that asks SQLite for more memory than it may allocate",
         [](PrefsDamageTest& t) {
             WriteFile(t.path_, ReadFile(KESTREL_FIXTURES "/Broken/out-of-memory-save.db"));
         }},
        {"another table only",
         [](PrefsDamageTest& t) {
             fs::remove(t.path_);
             Query(t.path_, "CREATE TABLE scores(name, points)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        WriteSave();
        c.damage(*this);
        const std::string damaged = ReadFile(path_);

        LogCapture log;
        EXPECT_TRUE(Prefs::Open(path_));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "moved it to " + path_ + ".corrupt-1"));
        EXPECT_EQ(ReadFile(path_ + ".corrupt-1"), damaged);
        // What could be read of it is kept, each value as it was saved, and the player is told.
        for (const engine::PrefEntry& e : Prefs::All()) {
            if (e.key == "Cash") {
                EXPECT_EQ(e.intValue, 2500);
            } else if (e.key == "Nick") {
                EXPECT_EQ(e.stringValue, "Zoe Q");
            } else {
                EXPECT_EQ(e.stringValue, "paint " + e.key.substr(3));
            }
        }
        EXPECT_NE(Prefs::Notice().find("The save file was damaged"), std::string::npos);
        EXPECT_EQ(Prefs::Problem(), "");
        Prefs::SetInt("Fresh", 1);
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(path_));
        EXPECT_EQ(Prefs::GetInt("Fresh"), 1);
        Prefs::Close();
    }
}

// A key index that lost a key is damage: read on, an upsert would give the key a second row and the
// old row would win at the next start.
TEST_F(PrefsDamageTest, AFlippedKeyIndexIsCaughtBeforeAnyWrite) {
    WriteSave();
    // "Nick" becomes "Nicj" in the index only (one bit: 'k' is 0x6B, 'j' 0x6A); the index stays in order.
    Patch(IndexedKeyAt("Nick") + 3, "j");
    EXPECT_EQ(Query(path_, "PRAGMA quick_check(1)")[0][0], "ok") << "the quick check does not see it";
    LogCapture log;
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "integrity check"));
    EXPECT_TRUE(fs::exists(path_ + ".corrupt-1"));
}

// Bit flips that SQLite cannot see (inside a value) are kept; every other outcome is a clean move.
// Either way the damaged bytes are kept somewhere, and nothing crashes.
TEST_F(PrefsDamageTest, RandomBitFlipsNeverLoseTheDamagedBytes) {
    WriteSave();
    const std::string original = ReadFile(path_);
    std::mt19937 random(20);
    int moved = 0;
    for (int round = 0; round < 60; ++round) {
        std::string data = original;
        const int flips = 1 + static_cast<int>(random() % 16);
        for (int f = 0; f < flips; ++f)
            data[random() % data.size()] ^= static_cast<char>(1 << (random() % 8));
        Fresh();
        WriteFile(path_, data);
        {
            LogCapture log;
            Prefs::Open(path_);
            if (fs::exists(path_ + ".corrupt-1")) {
                ++moved;
                EXPECT_EQ(ReadFile(path_ + ".corrupt-1"), data);
            } else {
                EXPECT_EQ(Query(path_, "PRAGMA integrity_check")[0][0], "ok");
            }
            Prefs::Close();
        }
    }
    EXPECT_GT(moved, 0);
}

// A write-ahead log of another database beside the save is set aside, not played into it.
TEST_F(PrefsDamageTest, AForeignWriteAheadLogIsSetAsideNotReplayed) {
    WriteSave();
    struct Case {
        const char* name;
        const char* sql;  // what the other database's log holds
    } cases[] = {
        {"another program's database", "CREATE TABLE notes(text); INSERT INTO notes VALUES('hello');"},
        {"another save",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value);"
         "INSERT INTO prefs VALUES('Cash', 'int', 1);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other database keeps its log: its connection is copied away while still open.
        const std::string other = (dir_ / (std::string("other-") + c.name)).string();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        const std::string foreignLog = ReadFile(other + "-wal");
        sqlite3_close(db);
        ASSERT_FALSE(foreignLog.empty());
        WriteFile(path_ + "-wal", foreignLog);
        fs::remove(path_ + "-shm");

        LogCapture log;
        ASSERT_TRUE(Prefs::Open(path_));
        EXPECT_TRUE(HoldsTheSave());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "does not belong to it"));
        EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
        Prefs::Close();
        const std::string aside = path_ + ".foreign-" + std::to_string(&c - cases + 1) + "-wal";
        EXPECT_EQ(ReadFile(aside), foreignLog);
        ASSERT_TRUE(Prefs::Open(path_));
        EXPECT_TRUE(HoldsTheSave());
        Prefs::Close();
    }
}

// The save's own log, left by a game that was killed, is played back as it should be.
TEST_F(PrefsDamageTest, ItsOwnWriteAheadLogIsKept) {
    WriteSave();
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("Cash", 3000);
    Prefs::Flush();
    // The game dies here: its log is copied while the connection still has it.
    const std::string log = ReadFile(path_ + "-wal");
    const std::string file = ReadFile(path_);
    Prefs::Close();
    WriteFile(path_, file);
    WriteFile(path_ + "-wal", log);
    fs::remove(path_ + "-shm");
    LogCapture capture;
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("Cash"), 3000);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

// Failures of the moment: the file stays where it is with its bytes, what can be read is shown, the
// reason is on screen and in the log, and the changes reach the file once it can be written.
TEST_F(PrefsDamageTest, AFileThatCannotBeUsedNowIsLeftAloneAndWrittenLater) {
    struct Case {
        const char* name;
        FaultyDisk::Fault fault;
        bool readable;  // the save's values are there while the fault lasts
    } cases[] = {
        {"full disk", FaultyDisk::Fault::Full, true},
        {"no permission", FaultyDisk::Fault::Denied, false},
        {"read-only file", FaultyDisk::Fault::ReadOnly, true},
        {"read-only folder", FaultyDisk::Fault::ReadOnlyFolder, true},
    };
    FaultyDisk::Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        WriteSave();
        const std::string before = ReadFile(path_);

        FaultyDisk::fault = c.fault;
        LogCapture log;
        // A full disk shows at the first commit; the others when the file is opened.
        EXPECT_EQ(Prefs::Open(path_), c.fault == FaultyDisk::Fault::Full);
        EXPECT_EQ(HoldsTheSave(), c.readable);
        Prefs::SetInt("Cash", 4000);
        Prefs::SetString("During", "the fault");
        Prefs::Flush();
        Prefs::Save();
        EXPECT_TRUE(log.Contains(LogLevel::Error, path_));
        EXPECT_NE(Prefs::Problem(), "");
        EXPECT_EQ(Prefs::GetInt("Cash"), 4000);
        EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
        EXPECT_EQ(ReadFile(path_), before);

        FaultyDisk::fault = FaultyDisk::Fault::None;
        Prefs::Save();  // retries at once
        EXPECT_EQ(Prefs::Problem(), "");
        EXPECT_TRUE(log.Contains(LogLevel::Info, "saved to " + path_ + " again"));
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(path_));
        EXPECT_EQ(Prefs::GetInt("Cash"), 4000);
        EXPECT_EQ(Prefs::GetString("During"), "the fault");
        EXPECT_EQ(Prefs::GetString("Nick"), "Zoe Q");
        EXPECT_EQ(Prefs::GetString("Car7"), "paint 7");
        Prefs::Close();
    }
    FaultyDisk::Remove();
}

TEST_F(PrefsDamageTest, AFileLockedByAnotherProgramIsLeftAloneAndWrittenLater) {
    WriteSave();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);
    LogCapture log;
    EXPECT_FALSE(Prefs::Open(path_));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "left it as it is"));
    EXPECT_NE(Prefs::Problem(), "");
    Prefs::SetInt("Cash", 4100);
    Prefs::Save();
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    Prefs::Save();
    EXPECT_EQ(Prefs::Problem(), "");
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("Cash"), 4100);
    EXPECT_EQ(Prefs::GetString("Nick"), "Zoe Q");
}

TEST_F(PrefsDamageTest, AFolderAtThePathIsLeftAlone) {
    fs::create_directories(path_);
    LogCapture log;
    EXPECT_FALSE(Prefs::Open(path_));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is not a file"));
    EXPECT_NE(Prefs::Problem(), "");
    Prefs::SetInt("Cash", 1);
    Prefs::Save();
    EXPECT_EQ(Prefs::GetInt("Cash"), 1);
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
}

// A file that goes bad while the game runs: the commit that finds it moves it aside untouched and
// writes every value, old and new, to a new file.
TEST_F(PrefsDamageTest, DamageFoundWhileSavingRewritesTheSaveFromMemory) {
    WriteSave();
    ASSERT_TRUE(Prefs::Open(path_));
    // Zero the table's root page on disk, then let another connection commit (only the header page) so
    // that the game's connection drops what it has cached and reads the damage.
    const std::string root = Query(path_, "SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'")[0][0];
    Patch(static_cast<size_t>(std::stoi(root) - 1) * PageSize(), std::string(PageSize(), '\0'));
    Query(path_, "PRAGMA user_version = 7");
    const std::string damaged = ReadFile(path_);
    const std::string damagedLog = ReadFile(path_ + "-wal");

    LogCapture log;
    Prefs::SetInt("Cash", 5000);
    Prefs::Flush();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "turned out damaged while saving"));
    EXPECT_EQ(ReadFile(path_ + ".corrupt-1"), damaged);
    EXPECT_EQ(ReadFile(path_ + ".corrupt-1-wal"), damagedLog);
    Prefs::Close();
    LogCapture reopen;
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(reopen.Count(LogLevel::Error), 0u);
    EXPECT_EQ(Prefs::GetInt("Cash"), 5000);
    EXPECT_EQ(Prefs::GetString("Nick"), "Zoe Q");
    EXPECT_EQ(Prefs::GetString("Car399"), "paint 399");
}

// Reading a save for a report changes nothing of it, damaged or not.
TEST_F(PrefsDamageTest, InspectOnlyReads) {
    WriteSave();
    std::vector<engine::PrefEntry> entries;
    std::string problem;
    ASSERT_TRUE(Prefs::Inspect(path_, entries, problem));
    EXPECT_EQ(problem, "");
    EXPECT_EQ(entries.size(), static_cast<size_t>(kKeys + 2));
    EXPECT_EQ(entries.front().key, "Car0");

    fs::resize_file(path_, fs::file_size(path_) / 2);
    const std::string damaged = ReadFile(path_);
    EXPECT_FALSE(Prefs::Inspect(path_, entries, problem));
    EXPECT_NE(problem.find("damaged"), std::string::npos) << problem;
    EXPECT_EQ(ReadFile(path_), damaged);
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
    EXPECT_FALSE(fs::exists(path_ + "-wal"));
    EXPECT_FALSE(fs::exists(path_ + "-shm"));
}

}  // namespace
