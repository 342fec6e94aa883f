/*
 * Tests the fixup that copies car data saved under keys without a career name into keys that start
 * with it. Each test builds a small save with AddCareer, adds legacy keys, runs the fixup and
 * reads the saved data back. UpdateSavedDataLayout decides by the installed version whether to run
 * and then stores 200, while UpdateCareerCurrentCarBug does the copying whatever the version.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/PrefsCodec.h"
#include "core/UpdateGame.h"
#include "platform/engine/Log.h"
#include "tests/support/EngineFixture.h"

using engine::Color;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;

namespace {

class SaveFixup : public EngineTest {
protected:
    // The two lists run in parallel: entry n of each together name one owned car. Id "080" with
    // number "1" gives the legacy prefix "0801", and for career A the new prefix "A0801". Careers
    // are appended, so they keep the order of the calls.
    static void AddCareer(const std::string& player, const std::vector<std::string>& ids,
                          const std::vector<std::string>& numbers) {
        std::vector<std::string> players = PrefsCodec::GetStringArray("PlayerNames");
        players.push_back(player);
        PrefsCodec::SetStringArray("PlayerNames", players);
        PrefsCodec::SetStringArray(player + "MyCarsID", ids);
        PrefsCodec::SetStringArray(player + "MyCarsNo", numbers);
    }
    // The stored keys that start with prefix, with their text (ints and floats as text too).
    static std::map<std::string, std::string> KeysStartingWith(const std::string& prefix) {
        std::map<std::string, std::string> found;
        for (const engine::PrefEntry& e : Prefs::All()) {
            // rfind with position 0 can match only at the start of the key, so a prefix found
            // later in a key does not count.
            if (e.key.rfind(prefix, 0) != 0) continue;
            found[e.key] = e.kind == engine::PrefKind::String ? e.stringValue
                           : e.kind == engine::PrefKind::Int  ? std::to_string(e.intValue)
                                                              : std::to_string(e.floatValue);
        }
        return found;
    }
};

}  // namespace

TEST_F(SaveFixup, CopiesLegacyCarKeysIntoTheCareersOwnKeys) {
    // 105 is inside the range of versions that still need the fixup, which ends at 109.
    Prefs::SetInt("CurrentInstalledVersion", 105);
    AddCareer("A", {"080"}, {"1"});
    Prefs::SetString("0801CurrentHoodID", "020");
    Prefs::SetInt("0801CurrentEngineLevel", 3);
    Prefs::SetInt("0801StockFuelTankLevel", 2);
    Prefs::SetFloat("0801CurrentCarPointMultiplier", 1.25f);
    Prefs::SetFloat("0801CurrentTrunkLidMetallic", 0.5f);
    PrefsCodec::SetColor("0801CurrentRoofColor", Color(0.25f, 0.5f, 0.75f, 1));
    Prefs::SetString("0801CurrentRearWindowStickerID", "004");
    // A key that never had a legacy form stays as it is.
    PrefsCodec::SetColor("A0801CurrentCarLedColor", Color(0, 1, 0, 1));

    EXPECT_TRUE(UpdateGame::UpdateSavedDataLayout());

    EXPECT_EQ(Prefs::GetString("A0801CurrentHoodID"), "020");
    // The value is copied and the legacy key stays. Legacy keys carry no career name, so another
    // career that owns the same id and number must still find its value there.
    EXPECT_EQ(Prefs::GetString("0801CurrentHoodID"), "020");
    EXPECT_EQ(Prefs::GetInt("A0801CurrentEngineLevel"), 3);
    EXPECT_EQ(Prefs::GetInt("A0801StockFuelTankLevel"), 2);
    EXPECT_EQ(Prefs::GetFloat("A0801CurrentCarPointMultiplier"), 1.25f);
    EXPECT_EQ(Prefs::GetFloat("A0801CurrentTrunkLidMetallic"), 0.5f);
    EXPECT_EQ(PrefsCodec::GetColor("A0801CurrentRoofColor"), Color(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(PrefsCodec::GetColor("A0801CurrentCarLedColor"), Color(0, 1, 0, 1));
    EXPECT_EQ(Prefs::GetInt("CurrentInstalledVersion"), 200);

    // Absent legacy values are written as their defaults; the stickers are reset.
    EXPECT_EQ(Prefs::GetString("A0801CurrentHoodColor"), "AAAAAAAAAAAAAAAAAAAAAAA=");
    // The key has to exist even though its text is empty; the text check alone could not tell a
    // written default from a missing key.
    EXPECT_TRUE(Prefs::HasKey("A0801CurrentSpoilerID"));
    EXPECT_EQ(Prefs::GetString("A0801CurrentSpoilerID"), "");
    EXPECT_TRUE(Prefs::HasKey("A0801StockGearDelay"));
    // The legacy rear sticker was "004", so "000" shows that stickers are overwritten and not
    // copied.
    for (const char* sticker : {"Front", "Rear", "Side"}) {
        EXPECT_EQ(Prefs::GetString(std::string("A0801Current") + sticker + "WindowStickerID"), "000");
    }
    // 20 strings, 25 ints, 40 floats, 21 colours, 3 stickers, and the LED colour set above.
    EXPECT_EQ(KeysStartingWith("A0801").size(), 110u);
}

TEST_F(SaveFixup, VisitsEveryCareerAndCarAndOnlyThem) {
    Prefs::SetInt("CurrentInstalledVersion", 1);
    AddCareer("A", {"080", "112"}, {"1", "1"});
    AddCareer("Bo", {"080"}, {"2"});
    AddCareer("Empty", {}, {});
    Prefs::SetString("0801CurrentRimID", "r1");
    Prefs::SetString("1121CurrentRimID", "r2");
    Prefs::SetString("0802CurrentRimID", "r3");
    Prefs::SetString("0803CurrentRimID", "never owned");
    LogCapture log;

    UpdateGame::UpdateSavedDataLayout();

    EXPECT_EQ(Prefs::GetString("A0801CurrentRimID"), "r1");
    EXPECT_EQ(Prefs::GetString("A1121CurrentRimID"), "r2");
    EXPECT_EQ(Prefs::GetString("Bo0802CurrentRimID"), "r3");
    // Car 0802 belongs to Bo and 0801 to A. Neither may turn up under the other career, which
    // would happen if cars were gathered across careers.
    EXPECT_FALSE(Prefs::HasKey("A0802CurrentRimID"));
    EXPECT_FALSE(Prefs::HasKey("Bo0801CurrentRimID"));
    EXPECT_EQ(KeysStartingWith("Empty").size(), 2u);  // its two empty lists
    EXPECT_TRUE(KeysStartingWith("A0803").empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SaveFixup, CurrentOrFreshDataIsNotTouched) {
    // 0 stands for a save without a version key. 110 is the first version that needs no fixup, and
    // 201 and -4 are values outside the expected range; all of them end at 200.
    for (const int version : {0, 110, 150, 199, 200, 201, -4}) {
        SCOPED_TRACE(version);
        Prefs::DeleteAll();
        if (version != 0) Prefs::SetInt("CurrentInstalledVersion", version);
        AddCareer("A", {"080"}, {"1"});
        Prefs::SetString("0801CurrentHoodID", "020");
        const size_t before = Prefs::All().size();

        EXPECT_FALSE(UpdateGame::UpdateSavedDataLayout());

        EXPECT_FALSE(Prefs::HasKey("A0801CurrentHoodID"));
        // A save without a version gains exactly one key, the version itself. In the other cases
        // the key is already there and only its value may change.
        EXPECT_EQ(Prefs::All().size(), before + (version == 0 ? 1 : 0));
        EXPECT_EQ(Prefs::GetInt("CurrentInstalledVersion"), 200);
    }
    Prefs::DeleteAll();
    // 109 is the last version that is fixed. The result is true even though the save holds no
    // career, so it reports that the fixup ran and not that anything was copied.
    Prefs::SetInt("CurrentInstalledVersion", 109);
    EXPECT_TRUE(UpdateGame::UpdateSavedDataLayout());
}

TEST_F(SaveFixup, ShortNumberListFixesThePairsThatExistAndGoesOn) {
    // Three ids but one number, so only "080" with "1" makes a pair. Career B comes after the
    // damaged one to show that the loop goes on.
    AddCareer("A", {"080", "081", "082"}, {"1"});
    AddCareer("B", {"090"}, {"1"});
    Prefs::SetString("0801CurrentHoodID", "020");
    // Present so that a fixup which guessed the number 1 for car 081 would copy it and fail the
    // check below.
    Prefs::SetString("0811CurrentHoodID", "030");
    Prefs::SetString("0901CurrentHoodID", "040");
    LogCapture log;

    UpdateGame::UpdateCareerCurrentCarBug();

    EXPECT_EQ(Prefs::GetString("A0801CurrentHoodID"), "020");
    EXPECT_TRUE(KeysStartingWith("A081").empty());
    EXPECT_TRUE(KeysStartingWith("A082").empty());
    EXPECT_EQ(Prefs::GetString("B0901CurrentHoodID"), "040");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Career A lists 3 owned cars"));
    // One error for the career, not one for each id without a number.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}
