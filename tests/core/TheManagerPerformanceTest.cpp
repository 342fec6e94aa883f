/*
 * Checks how a car's stock record and part levels become the values given to the car controller
 * and the bars shown to the player. Evaluate() runs the chain in its required order: stock values
 * are loaded into static working values, part levels raise them, and the controller settings are
 * computed from the result. GetNormalizedPerformanceValues then yields the bars. Since the inputs
 * and working values are static, SetUp fixes the car and its levels, and the tests change only
 * what they are about. Later tests cover levels beyond the tables and absent or malformed stock
 * data.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/CarKeeper.h"
#include "core/Keys.h"
#include "core/PlayerCarPerformance.h"
#include "core/TheManager.h"
#include "platform/engine/Log.h"
#include "tests/support/EngineFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;

namespace {

// The fixture record "900" has torque 2000, top speed 200, handling 0.3, gear delay 0.3, offroad 1.0.
class PerformanceModel : public EngineTest {
protected:
    // These statics keep their values from one test to the next. The tank is given 100 because
    // levels outside the tables leave it as it was, and a test needs a known value to compare
    // with.
    void SetUp() override {
        EngineTest::SetUp();
        TheManager::currentPlayerName = "Bob";
        TheManager::currentCarID = "900";
        TheManager::currentCarNo = "1";
        TheManager::electricLevel = 0;
        TheManager::maxNosTank = 100.0f;
        SetAllLevels(0);
    }
    // Cleared before the base tear-down, so that the static does not go on pointing at a keeper
    // component created by a test.
    void TearDown() override {
        TheManager::carKeeper = nullptr;
        EngineTest::TearDown();
    }
    // Sets the eleven part levels together. The electric level is not among them and has to be set
    // separately.
    static void SetAllLevels(int l) {
        for (int* level :
             {&TheManager::currentEngineLevel, &TheManager::currentTransmissionLevel,
              &TheManager::currentGearLevel, &TheManager::currentNOSLevel, &TheManager::currentTurboLevel,
              &TheManager::currentSuperchargerLevel, &TheManager::currentSteeringLevel,
              &TheManager::currentTireLevel, &TheManager::currentSuspensionLevel,
              &TheManager::currentBrakeLevel, &TheManager::currentECULevel}) {
            *level = l;
        }
    }
    // Stock values, part levels, then the controller settings (which size the nitrous tank).
    static PlayerCarPerformance Evaluate() {
        // Loading the stock values first also undoes the previous upgrade: each case starts again
        // from torque 2000, not from the last case's result.
        TheManager::GetStockPerformanceValues();
        TheManager::GetPerformanceValues();
        return TheManager::ComputeCarPerformance();
    }
};

}  // namespace

TEST_F(PerformanceModel, WorkedExamplesOfAllLevelsEqual) {
    struct Case {
        int level;
        float torque, speed, helper, delay, offroad, brake;
        float controllerTorque, controllerSpeed, brakeTorque, tank;
        float acceleration, topSpeed, handling, nitro, offroadBar;  // < 0: not checked
    };
    // The controller gets scaled-down figures: torque / 1.2 (2000 / 1.2 = 1666.67) and speed / 1.3
    // (205 / 1.3 = 157.69). Brake torque is 2000 plus the extra brake, so 500 gives 2500 and 3000
    // gives 5000. The speed of 205 at level 0 is the record's 200 plus the turbo's bonus for that
    // level.
    const std::array<Case, 3> cases = {{
        {0, 2000.0f, 205.0f, 0.3f, 0.3f, 1.0f, 0.0f, 1666.67f, 157.69f, 2000.0f, 0.0f, 0.2556f, 0.1636f,
         0.2375f, 0.0f, 0.0833f},
        {1, 2429.31f, 282.74f, 0.5320f, 0.216f, 1.49f, 500.0f, 2024.42f, 217.49f, 2500.0f, 100.0f, 0.4119f,
         0.3581f, 0.4614f, 0.1026f, 0.165f},
        {5, 3294.22f, 376.75f, 0.7259f, 0.04f, 3.4f, 3000.0f, -1, -1, 5000.0f, 300.0f, -1, -1, -1, 0.9997f,
         -1},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE("all levels " + std::to_string(c.level));
        SetAllLevels(c.level);
        const PlayerCarPerformance p = Evaluate();
        EXPECT_NEAR(TheManager::engineTorqueToSet, c.torque, 0.01f);
        EXPECT_NEAR(TheManager::maxSpeedToSet, c.speed, 0.01f);
        EXPECT_NEAR(TheManager::steerHelperToSet, c.helper, 1e-4f);
        EXPECT_NEAR(TheManager::gearDelayToSet, c.delay, 1e-4f);
        EXPECT_NEAR(TheManager::currentOffroadAbility, c.offroad, 1e-4f);
        EXPECT_FLOAT_EQ(TheManager::extraBrakeToSet, c.brake);
        // A negative expectation marks a value the case leaves out; the same convention holds for
        // the bars below.
        if (c.controllerTorque >= 0) {
            EXPECT_NEAR(p.engineTorque, c.controllerTorque, 0.01f);
        }
        if (c.controllerSpeed >= 0) {
            EXPECT_NEAR(p.maxSpeed, c.controllerSpeed, 0.01f);
        }
        EXPECT_FLOAT_EQ(p.brakeTorque, c.brakeTorque);
        // Read from the static, not from the returned settings: computing the performance also
        // resizes the tank, here to 0, 100 or 300.
        EXPECT_FLOAT_EQ(TheManager::maxNosTank, c.tank);

        TheManager::GetNormalizedPerformanceValues(1);
        if (c.acceleration >= 0) {
            EXPECT_NEAR(TheManager::normalizedAcceleration, c.acceleration, 1e-4f);
        }
        if (c.topSpeed >= 0) {
            EXPECT_NEAR(TheManager::normalizedTopSpeed, c.topSpeed, 1e-4f);
        }
        if (c.handling >= 0) {
            EXPECT_NEAR(TheManager::normalizedHandling, c.handling, 1e-4f);
        }
        EXPECT_NEAR(TheManager::normalizedNitro, c.nitro, 1e-4f);
        if (c.offroadBar >= 0) {
            EXPECT_NEAR(TheManager::normalizedOffroad, c.offroadBar, 1e-4f);
        }
    }
}

TEST_F(PerformanceModel, LevelOneWritesTheOtherControllerSettings) {
    SetAllLevels(1);
    const PlayerCarPerformance p = Evaluate();
    EXPECT_FLOAT_EQ(TheManager::turboToSet, 1.0f);
    EXPECT_FLOAT_EQ(TheManager::extraNosToSet, 0.2f);
    EXPECT_FLOAT_EQ(TheManager::transmissionBarMultiplier, 0.02f);
    EXPECT_FLOAT_EQ(p.turboMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(p.extraNos, 0.2f);
    EXPECT_TRUE(p.switchNosOn);
    EXPECT_TRUE(p.switchTurboOn);
    EXPECT_FLOAT_EQ(p.nosConsumption, 28.0f);
    // The volume is level x 0.1 + 0.5, so engine level 1 gives 0.6.
    EXPECT_FLOAT_EQ(p.maxEngineVolume, 0.6f);
    EXPECT_EQ(p.driveWheels, PlayerCarPerformance::DriveWheels::Rear);
    EXPECT_EQ(TheManager::defaultDrivelineTransmission(), "RWD");

    SetAllLevels(0);
    const PlayerCarPerformance stock = Evaluate();
    EXPECT_EQ(stock.driveWheels, PlayerCarPerformance::DriveWheels::Front);
    EXPECT_FALSE(stock.switchNosOn);
    EXPECT_FALSE(stock.switchTurboOn);
    EXPECT_FLOAT_EQ(stock.nosConsumption, 30.0f);
    EXPECT_EQ(TheManager::defaultDrivelineTransmission(), "FWD");
    TheManager::currentTransmissionLevel = 4;
    EXPECT_EQ(TheManager::defaultDrivelineTransmission(), "AWD");
    // A level without an entry falls back to "FWD" in this text, whereas the controller setting
    // for such a level is Unchanged.
    TheManager::currentTransmissionLevel = 9;
    EXPECT_EQ(TheManager::defaultDrivelineTransmission(), "FWD");
}

TEST_F(PerformanceModel, ElectricClassDoublesSpeedAndLiftsAcceleration) {
    // The electric level is set both under the car's stored key and in the static, so the two
    // sources agree whichever one a calculation reads.
    Prefs::SetInt(CarKey("Bob", "900", "1", Keys::kElectricLevel), 2);
    TheManager::electricLevel = 2;
    TheManager::currentCar = "Bob9001";
    const PlayerCarPerformance p = Evaluate();
    // Only the controller's speed doubles, 157.69 to 315.38. The top speed bar stays at 0.1636,
    // while the acceleration bar grows by a fifth, 0.2556 to 0.3067.
    EXPECT_NEAR(p.maxSpeed, 157.69f * 2.0f, 0.02f);
    TheManager::GetNormalizedPerformanceValues(1);
    EXPECT_NEAR(TheManager::normalizedAcceleration, 0.2556f * 1.2f, 1e-4f);
    EXPECT_NEAR(TheManager::normalizedTopSpeed, 0.1636f, 1e-4f);
}

TEST_F(PerformanceModel, LevelsOutsideTheTablesChangeNothing) {
    const float tank = TheManager::maxNosTank;
    // Level 5 still has table entries, as the worked examples show; 6 is the first level past
    // them.
    SetAllLevels(6);
    const PlayerCarPerformance p = Evaluate();
    EXPECT_FLOAT_EQ(TheManager::engineTorqueToSet, 2000.0f);
    EXPECT_FLOAT_EQ(TheManager::maxSpeedToSet, 200.0f);  // not even the turbo's level-0 bonus
    EXPECT_FLOAT_EQ(TheManager::steerHelperToSet, 0.3f);
    EXPECT_EQ(p.driveWheels, PlayerCarPerformance::DriveWheels::Unchanged);
    // The flag says whether the consumption is to be applied at all, so an unknown level leaves
    // the controller's own value in place.
    EXPECT_FALSE(p.setNosConsumption);
    EXPECT_FLOAT_EQ(TheManager::maxNosTank, tank);
    EXPECT_FLOAT_EQ(p.maxEngineVolume, 1.0f);  // 6 x 0.1 + 0.5 clamped
}

TEST_F(PerformanceModel, EnginePitchIsLookedUpOnlyWithinTheTable) {
    engine::SceneObject* car = engine::SceneObject::Create("Car");
    CarKeeper* keeper = car->AddComponent<CarKeeper>();
    keeper->updateEnginePitch = true;
    // The engine level is the index into this table: level 2 picks 1.2, and level 4 lies past its
    // end, so no pitch is set and an error is logged.
    keeper->enginePitch = {1.0f, 1.1f, 1.2f};
    TheManager::carKeeper = keeper;

    TheManager::currentEngineLevel = 2;
    PlayerCarPerformance p = TheManager::ComputeCarPerformance();
    EXPECT_TRUE(p.setMaxEnginePitch);
    EXPECT_FLOAT_EQ(p.maxEnginePitch, 1.2f);

    LogCapture log;
    TheManager::currentEngineLevel = 4;
    p = TheManager::ComputeCarPerformance();
    EXPECT_FALSE(p.setMaxEnginePitch);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no engine pitch for engine level 4"));

    keeper->updateEnginePitch = false;
    // Level 1 is inside the table, so only the switched-off flag can explain that no pitch is set.
    TheManager::currentEngineLevel = 1;
    EXPECT_FALSE(TheManager::ComputeCarPerformance().setMaxEnginePitch);
}

TEST_F(PerformanceModel, CarFactsComeFromTheStockRecord) {
    // No Evaluate() comes before this; the call by itself fills in the type, fuel, driveline and
    // weight.
    TheManager::GetNormalizedPerformanceValues(1);
    EXPECT_EQ(TheManager::currentCarType, "Coupe");
    EXPECT_EQ(TheManager::currentFuelType, "Petrol");
    EXPECT_EQ(TheManager::currentDriveline, "FWD");
    EXPECT_FLOAT_EQ(TheManager::currentWeight, 1.35f);

    // A weight that is not decimal text is reported and shown as 0; the electric bonus still applies.
    TheManager::currentCarID = "901";
    TheManager::electricLevel = 2;
    LogCapture log;
    TheManager::GetNormalizedPerformanceValues(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "weight \"1,8\" is not a decimal number"));
    EXPECT_FLOAT_EQ(TheManager::currentWeight, 0.0f);
    EXPECT_NEAR(TheManager::normalizedAcceleration, 0.2556f * 1.2f, 1e-4f);
}

TEST_F(PerformanceModel, MissingStockRecordKeepsTheWorkingValues) {
    SetAllLevels(1);
    // Level 1 leaves torque at 2429.31, which differs from both zero and the stock 2000, so any
    // overwrite by the failed load would show.
    Evaluate();
    const float torque = TheManager::engineTorqueToSet;
    TheManager::currentCarID = "999";
    LogCapture log;
    TheManager::GetStockPerformanceValues();
    EXPECT_FLOAT_EQ(TheManager::engineTorqueToSet, torque);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CarStocks/999_PartsStock"));
    // The current car still moves on to the new ID even though no record was found for it.
    EXPECT_EQ(TheManager::currentCar, "Bob9991");

    // A bought car carries its model's stock values; they stand in for the missing record.
    Prefs::SetFloat(CarKey("Bob", "999", "1", Keys::kStockTorque), 1800.0f);
    Prefs::SetFloat(CarKey("Bob", "999", "1", Keys::kStockTopSpeed), 210.0f);
    Prefs::SetFloat(CarKey("Bob", "999", "1", Keys::kStockHandling), 0.25f);
    Prefs::SetFloat(CarKey("Bob", "999", "1", Keys::kStockGearDelay), 0.2f);
    TheManager::GetStockPerformanceValues();
    EXPECT_FLOAT_EQ(TheManager::engineTorqueToSet, 1800.0f);
    EXPECT_FLOAT_EQ(TheManager::maxSpeedToSet, 210.0f);
    EXPECT_FLOAT_EQ(TheManager::steerHelperToSet, 0.25f);
    EXPECT_FLOAT_EQ(TheManager::gearDelayToSet, 0.2f);
    // The level 1 parts had set 500 here. The stored values must not be combined with the earlier
    // car's extra brake.
    EXPECT_FLOAT_EQ(TheManager::extraBrakeToSet, 0.0f);
}
