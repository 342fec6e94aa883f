// What is saved of a damaged save: every row that can still be read goes to the new file, the damaged
// file is kept aside as it was, and the player is told what was recovered and lost. A save written by a
// newer version is read, never written over in the older form. Damage that appears while the game
// runs is found at the next commit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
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

constexpr int kRows = 213;  // a career of a few cars: several table and index pages

class PrefsSalvageTest : public savefiles::SaveFolderTest {
public:
    // The save as a career leaves it: ints, floats and strings under career-like keys.
    static std::map<std::string, std::string> Rows() {
        std::map<std::string, std::string> rows;
        for (int i = 0; i < kRows; ++i) {
            const std::string key = "Bob_Car" + std::to_string(i / 10) + "_Stat" + std::to_string(i);
            rows[key] = i % 3 == 0 ? "int " + std::to_string(i * 37)
                        : i % 3 == 1 ? "float " + std::to_string(static_cast<float>(i) + 0.5f)
                                     : "string paint " + std::string(static_cast<size_t>(i % 40), 'x');
        }
        return rows;
    }
    void WriteSave() {
        ASSERT_TRUE(Prefs::Open(path_));
        for (const auto& [key, value] : Rows()) {
            if (value.rfind("int ", 0) == 0) Prefs::SetInt(key, std::stoi(value.substr(4)));
            if (value.rfind("float ", 0) == 0) Prefs::SetFloat(key, std::stof(value.substr(6)));
            if (value.rfind("string ", 0) == 0) Prefs::SetString(key, value.substr(7));
        }
        Prefs::Close();
    }
    // What the store holds now, in the form of Rows(); values that differ from the save are counted.
    static std::map<std::string, std::string> Held() {
        std::map<std::string, std::string> held;
        for (const engine::PrefEntry& e : Prefs::All()) {
            switch (e.kind) {
                case engine::PrefKind::Int: held[e.key] = "int " + std::to_string(e.intValue); break;
                case engine::PrefKind::Float: held[e.key] = "float " + std::to_string(e.floatValue); break;
                case engine::PrefKind::String: held[e.key] = "string " + e.stringValue; break;
            }
        }
        return held;
    }
    static int Right(const std::map<std::string, std::string>& held) {
        const auto rows = Rows();
        int right = 0;
        for (const auto& [key, value] : held) {
            const auto it = rows.find(key);
            right += it != rows.end() && it->second == value ? 1 : 0;
        }
        return right;
    }
    // The pages of a kind after the first (the list of tables): 13 table leaves, 10 index leaves
    // (page numbers from 1).
    std::vector<size_t> Pages(int type) {
        const std::string data = ReadFile(path_);
        std::vector<size_t> pages;
        for (size_t p = 2; p * kPage <= data.size(); ++p) {
            if (static_cast<uint8_t>(data[(p - 1) * kPage]) == type) pages.push_back(p);
        }
        return pages;
    }
    void Flip(size_t offset, int bit) {
        std::string data = ReadFile(path_);
        data[offset] ^= static_cast<char>(1 << bit);
        WriteFile(path_, data);
    }

    static constexpr size_t kPage = 4096;
};

}  // namespace

TEST_F(PrefsSalvageTest, DamagedSavesKeepEveryRowThatCanBeRead) {
    struct Case {
        const char* name;
        std::function<void(PrefsSalvageTest&)> damage;
        int fewestRecovered;  // rows read back with their right values, at least
        const char* told;     // what the notice at the top of the screen says
    };
    const std::vector<Case> cases = {
        {"a flipped bit in the header's magic", [](PrefsSalvageTest& t) { t.Flip(3, 2); }, kRows,
         "all of its 213 values were recovered"},
        {"a page size in the header no writer uses", [](PrefsSalvageTest& t) { t.Patch(16, std::string("\x13\x37", 2)); },
         kRows, "all of its 213 values were recovered"},
        {"the list of tables zeroed", [](PrefsSalvageTest& t) { t.Patch(100, std::string(kPage - 100, '\0')); }, kRows,
         "all of its 213 values were recovered"},
        {"flipped bits in a key index page",
         [](PrefsSalvageTest& t) {
             const size_t page = t.Pages(10).at(0);
             for (size_t b = 0; b < 40; ++b) t.Flip((page - 1) * kPage + 300 + 97 * b, static_cast<int>(b % 8));
         },
         kRows, "all of its 213 values were recovered"},
        {"the key index's root zeroed", [](PrefsSalvageTest& t) { t.Patch(2 * kPage, std::string(kPage, '\0')); }, kRows,
         "all of its 213 values were recovered"},
        {"flipped bits in a table page",
         [](PrefsSalvageTest& t) {
             const size_t page = t.Pages(13).at(1);
             for (size_t b = 0; b < 12; ++b) t.Flip((page - 1) * kPage + 8 + 5 * b, static_cast<int>(b % 8));
         },
         kRows * 2 / 3, "recovered"},
        {"a torn table page (its second half zeroed)",
         [](PrefsSalvageTest& t) {
             const size_t page = t.Pages(13).at(0);
             t.Patch((page - 1) * kPage + kPage / 2, std::string(kPage / 2, '\0'));
         },
         kRows * 2 / 3, " lost; the damaged file is kept as prefs.db.corrupt-1."},
        {"a table page zeroed", [](PrefsSalvageTest& t) { t.Patch((t.Pages(13).at(0) - 1) * kPage, std::string(kPage, '\0')); },
         kRows / 2, "recovered"},
        {"not a database at all", [](PrefsSalvageTest& t) { WriteFile(t.path_, std::string(8192, '\x5a')); }, 0,
         "The save file was damaged and nothing of it could be read; the damaged file is kept as prefs.db.corrupt-1."},
    };
    std::printf("%-46s %9s %s\n", "damage", "recovered", "told");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        WriteSave();
        ASSERT_GE(Pages(13).size(), 2u) << "the save needs more than one table page";
        c.damage(*this);
        const std::string damaged = ReadFile(path_);

        LogCapture log;
        ASSERT_TRUE(Prefs::Open(path_));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "moved it to " + path_ + ".corrupt-1"));
        EXPECT_EQ(ReadFile(path_ + ".corrupt-1"), damaged) << "the damaged file is kept as it was";
        const auto held = Held();
        const int right = Right(held);
        EXPECT_GE(right, c.fewestRecovered);
        EXPECT_EQ(right, static_cast<int>(held.size())) << "a recovered value is the saved one";
        const std::string told = Prefs::Notice();
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        std::printf("%-46s %5d/%d %s\n", c.name, right, kRows, told.c_str());
        // The recovered rows are in a sound new file.
        Prefs::Close();
        EXPECT_EQ(Query(path_, "PRAGMA integrity_check")[0][0], "ok");
        ASSERT_TRUE(Prefs::Open(path_));
        EXPECT_EQ(Held(), held);
        EXPECT_EQ(Prefs::Notice(), "");
        Prefs::Close();
    }
}

// Random bit flips anywhere in the file: the rows of the damaged saves that are kept.
TEST_F(PrefsSalvageTest, RandomBitFlipsKeepMostRows) {
    WriteSave();
    const std::string original = ReadFile(path_);
    std::mt19937 random(29);
    // KESTREL_SALVAGE_ROUNDS=600 gives the figures of a longer experiment.
    const char* asked = std::getenv("KESTREL_SALVAGE_ROUNDS");
    const int rounds = asked ? std::max(1, std::atoi(asked)) : 60;
    int damaged = 0, whole = 0, rows = 0, wholeKeys = 0, keys = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string data = original;
        const int flips = 1 + static_cast<int>(random() % 16);
        for (int f = 0; f < flips; ++f) data[random() % data.size()] ^= static_cast<char>(1 << (random() % 8));
        Fresh();
        WriteFile(path_, data);
        Prefs::Open(path_);
        const auto held = Held();
        const int right = Right(held);
        int present = 0;
        for (const auto& [key, value] : Rows()) present += held.count(key) ? 1 : 0;
        if (fs::exists(path_ + ".corrupt-1")) {
            ++damaged;
            whole += right == kRows ? 1 : 0;
            rows += right;
            wholeKeys += present == kRows ? 1 : 0;
            keys += present;
        }
        Prefs::Close();
    }
    std::printf("%d of %d saves damaged; of them %d kept every key (%.1f of %d on average) and %d every value "
                "unchanged (%.1f on average)\n",
                damaged, rounds, wholeKeys, damaged ? static_cast<double>(keys) / damaged : 0.0, kRows, whole,
                damaged ? static_cast<double>(rows) / damaged : 0.0);
    EXPECT_GT(damaged, rounds / 2);
    // A flip inside a row loses that row (or its key); every other row is kept.
    EXPECT_GT(wholeKeys, 0);
    EXPECT_GT(keys, damaged * (kRows - 10));
}

// A save written by a newer version: an extra column, or a header asking for a newer writer. It is
// read, kept as it is beside the new file, and the player is told.
TEST_F(PrefsSalvageTest, NewerSavesAreReadAndKept) {
    const struct {
        const char* name;
        std::function<void(PrefsSalvageTest&)> make;
    } cases[] = {
        {"an extra column",
         [](PrefsSalvageTest& t) {
             Query(t.path_, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value, synced INTEGER NOT NULL)");
             Query(t.path_, "INSERT INTO prefs VALUES ('Cash', 'int', 2500, 1), ('Nick', 'string', 'Zoe Q', 0)");
         }},
        {"a header asking for a newer writer",
         [](PrefsSalvageTest& t) {
             Query(t.path_, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)");
             Query(t.path_, "INSERT INTO prefs VALUES ('Cash', 'int', 2500), ('Nick', 'string', 'Zoe Q')");
             t.Patch(18, "\x03");  // the write version; the read version (byte 19) stays one SQLite reads
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.make(*this);
        const std::string newer = ReadFile(path_);
        LogCapture log;
        ASSERT_TRUE(Prefs::Open(path_));
        EXPECT_FALSE(fs::exists(path_ + ".corrupt-1")) << "not thrown out as damage";
        EXPECT_EQ(ReadFile(path_ + ".newer-1"), newer) << "the newer file is kept as it was";
        EXPECT_EQ(Prefs::GetInt("Cash"), 2500);
        EXPECT_EQ(Prefs::GetString("Nick"), "Zoe Q");
        EXPECT_EQ(Prefs::Notice(),
                  "This save was written by a newer version of the game: its values were read into a new file, "
                  "and the newer file is kept as prefs.db.newer-1.");
        Prefs::SetInt("Cash", 3000);
        Prefs::Close();
        EXPECT_EQ(ReadFile(path_ + ".newer-1"), newer);
        ASSERT_TRUE(Prefs::Open(path_));
        EXPECT_EQ(Prefs::GetInt("Cash"), 3000);
        EXPECT_EQ(Prefs::GetString("Nick"), "Zoe Q");
        EXPECT_EQ(Prefs::Notice(), "");
        Prefs::Close();
    }
}

// The file goes bad on disk while the game runs (the game's connection keeps what it read in its
// cache): the next saving commit finds it, keeps it aside and writes every value to a new file.
TEST_F(PrefsSalvageTest, DamageWhileTheGameRunsIsFoundAtTheNextCommit) {
    WriteSave();
    ASSERT_TRUE(Prefs::Open(path_));
    const size_t page = Pages(10).at(0);
    Patch((page - 1) * kPage, std::string(kPage, '\0'));  // an index page, which no commit below reads
    LogCapture log;
    Prefs::SetInt("Cash", 5000);
    Prefs::Save();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "turned out damaged while saving"));
    EXPECT_TRUE(fs::exists(path_ + ".corrupt-1"));
    EXPECT_NE(Prefs::Notice().find("The save file was damaged while the game ran; every value was written to a new file"),
              std::string::npos);
    Prefs::Close();
    EXPECT_EQ(Query(path_, "PRAGMA integrity_check")[0][0], "ok");
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("Cash"), 5000);
    EXPECT_EQ(Right(Held()), kRows);
}
