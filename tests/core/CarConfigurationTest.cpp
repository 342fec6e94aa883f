/*
 * Checks how TheManager::GetCurrentCarValues turns stored preferences and a car's stock record
 * into the manager's static fields. The fixture makes one player and car current; the tests add
 * keys, load and compare the statics. They cover a full load, a car picked by the caller, and a
 * car whose stock record is missing.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Keys.h"
#include "core/TheManager.h"
#include "tests/support/EngineFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;

namespace {

// The helpers write under the same player, car and number that SetUp makes current, so a load with
// flag 1 finds what they stored.
class CarConfiguration : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::SetString(Keys::kCurrentPlayerName, "Bob");
        Prefs::SetString(CareerKey("Bob", Keys::kCurrentCarID), "900");
        Prefs::SetString(CareerKey("Bob", Keys::kCurrentCarNo), "2");
    }
    static void SetCarString(const char* name, const std::string& value) {
        Prefs::SetString(CarKey("Bob", "900", "2", name), value);
    }
    static void SetCarInt(const char* name, int value) {
        Prefs::SetInt(CarKey("Bob", "900", "2", name), value);
    }
};

}  // namespace

TEST_F(CarConfiguration, LoadsTheStoredCarIntoTheManager) {
    SetCarString(Keys::kCurrentHoodID, "020");
    SetCarString(Keys::kCurrentRimType, "Racing");
    SetCarString(Keys::kCurrentRimID, "003");
    SetCarString(Keys::kCurrentTireSizeID, "010");
    SetCarString(Keys::kCurrentVinylName, "Flames");
    SetCarString(Keys::kCurrentVinylType, "Legendary");
    SetCarString(Keys::kCurrentBackWindowStickerID, "004");
    SetCarInt(Keys::kCurrentEngineLevel, 4);
    SetCarInt(Keys::kCurrentTransmissionLevel, 1);
    SetCarInt(Keys::kCurrentECULevel, 5);
    SetCarInt(Keys::kElectricLevel, 2);
    Prefs::SetFloat(CarKey("Bob", "900", "2", Keys::kCurrentExtraOffroad), 0.5f);

    TheManager::GetCurrentCarValues(1);
    EXPECT_EQ(TheManager::currentPlayerName, "Bob");
    EXPECT_EQ(TheManager::currentCarID, "900");
    EXPECT_EQ(TheManager::currentCarNo, "2");
    EXPECT_EQ(TheManager::currentCar, "Bob9002");
    // Nothing here stores a car level: it comes from the stock record.
    EXPECT_EQ(TheManager::currentCarLevel, 3);
    EXPECT_EQ(TheManager::currentHoodID, "020");
    EXPECT_EQ(TheManager::currentRimType, "Racing");
    EXPECT_EQ(TheManager::currentRimID, "003");
    EXPECT_EQ(TheManager::currentTireSizeID, "010");
    EXPECT_EQ(TheManager::currentVinylID, "Flames");
    EXPECT_EQ(TheManager::currentVinylType, "Legendary");
    EXPECT_EQ(TheManager::currentBackWindowStickerID, "004");
    EXPECT_EQ(TheManager::currentSpoilerID, "");  // absent: empty
    EXPECT_EQ(TheManager::electricLevel, 2);
    // The stored value is an extra on top of 1, so 0.5 gives 1.5.
    EXPECT_FLOAT_EQ(TheManager::currentOffroadAbility, 1.5f);
    // Stock levels from the record (engine 1, transmission 2, gearbox 1, ECU 4); adjusted = current - stock.
    EXPECT_EQ(TheManager::stockEngineLevel, 1);
    EXPECT_EQ(TheManager::stockGearLevel, 1);
    EXPECT_EQ(TheManager::stockECULevel, 4);
    // Engine is 4 - 1 = 3 and transmission 1 - 2 = -1. No gear level was stored, so it counts as 0
    // and gives 0 - 1 = -1: adjusted levels may be negative.
    EXPECT_EQ(TheManager::adjustedEngineLevel, 3);
    EXPECT_EQ(TheManager::adjustedTransmissionLevel, -1);
    EXPECT_EQ(TheManager::adjustedGearLevel, -1);
    EXPECT_EQ(TheManager::currentECULevel, 5);
}

// Flag 0 uses the ID and number already in the manager instead of the career keys. Number 7
// differs from the stored 2, so the prefix tells which source was used.
TEST_F(CarConfiguration, FlagZeroKeepsTheCarChosenByTheCaller) {
    TheManager::currentCarID = "900";
    TheManager::currentCarNo = "7";
    Prefs::SetFloat(CarKey("Bob", "900", "7", Keys::kCurrentExtraOffroad), 0.25f);
    TheManager::GetCurrentCarValues(0);
    EXPECT_EQ(TheManager::currentCar, "Bob9007");
    EXPECT_FLOAT_EQ(TheManager::currentOffroadAbility, 1.25f);

    // A bought car has no extra offroad key: the ability is 1.
    TheManager::GetCurrentCarValues(1);
    EXPECT_EQ(TheManager::currentCar, "Bob9002");
    // A result of 1.25 here would mean that the extra of car number 7 had carried over.
    EXPECT_FLOAT_EQ(TheManager::currentOffroadAbility, 1.0f);
}

TEST_F(CarConfiguration, MissingStockRecordNeverLeavesThePreviousCarsPrefix) {
    // A good car is loaded first, so that the statics hold old values which the second load has to
    // replace.
    TheManager::GetCurrentCarValues(1);
    ASSERT_EQ(TheManager::currentCar, "Bob9002");
    Prefs::SetString(CareerKey("Bob", Keys::kCurrentCarID), "777");
    Prefs::SetString(CareerKey("Bob", Keys::kCurrentCarNo), "1");
    // Car 777 has preferences but no stock record; its hood must load all the same.
    Prefs::SetString(CarKey("Bob", "777", "1", Keys::kCurrentHoodID), "030");

    LogCapture log;
    TheManager::GetCurrentCarValues(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CarStocks/777_PartsStock"));
    EXPECT_EQ(TheManager::currentCar, "Bob7771");
    EXPECT_EQ(TheManager::currentHoodID, "030");
    // Values taken from the record drop to 0 instead of keeping the first car's 3 and 1.
    EXPECT_EQ(TheManager::currentCarLevel, 0);
    EXPECT_EQ(TheManager::stockEngineLevel, 0);
}
