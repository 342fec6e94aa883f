// The performance model: stock values of the model changed by the installed level of eleven parts.
#include <array>
#include <charconv>
#include <string>

#include "core/CarKeeper.h"
#include "core/Keys.h"
#include "core/PlayerCarPerformance.h"
#include "core/StockCarProperties.h"
#include "core/TheManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"

namespace {

// One value per level 0..5; levels outside the table change nothing.
using LevelTable = std::array<float, 6>;

// Guards At, which does no range check of its own. Level 0 is inside this table but outside the
// Stepped one.
bool InTable(int level) {
    return level >= 0 && level <= 5;
}

float At(const LevelTable& table, int level) {
    return table[static_cast<size_t>(level)];
}

// v <- v + (ceiling - v) / k.
void GapStep(float& value, float ceiling, float k) {
    // Closes 1/k of the distance to the ceiling. A torque of 1000 with ceiling 4500 and k 12
    // becomes 1000 + 3500 / 12 = 1291.7; with k 3.5 it becomes 2000. For k above 1 a value below
    // the ceiling cannot reach it, and smaller divisors mean stronger upgrades.
    value = value + (ceiling - value) / k;
}

// d <- d + d / -k, i.e. d x (1 - 1/k).
void DelayStep(float& delay, float k) {
    // A delay of 0.5 with k 5 becomes 0.4. The divisor must stay above 1, or the delay would drop
    // to zero or below.
    delay = delay + delay / (-k);
}

// Divisors or additions of the levels 1..5 (level 0 and levels outside 1..5 leave the value).
using StepTable = std::array<float, 5>;

bool Stepped(int level) {
    return level >= 1 && level <= 5;
}

// Level 1 is index 0, so the level must have passed Stepped first; level 0 would index before the
// table.
float StepValue(const StepTable& table, int level) {
    return table[static_cast<size_t>(level - 1)];
}

// A decimal number in the "C" form whatever the machine's locale ("1.35"); false for anything else.
bool ParseDecimal(const std::string& text, float& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed before
    // the call.
    if (begin < end && *begin == '+') ++begin;
    if (begin == end) return false;
    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // The ptr test rejects trailing text: "1.35t" parses as 1.35 but stops before the "t". On
    // failure out is not written, so the caller's value survives.
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

}  // namespace

// Puts the working values back to stock, the starting point GetPerformanceValues needs. The record
// is reached through a raw pointer, so holder has to stay in scope while stock is read.
void TheManager::GetStockPerformanceValues() {
    std::shared_ptr<engine::Prefab> holder;
    const StockCarProperties* stock = LoadStockRecord(currentCarID, holder);
    // Set before the record is tested because the fallback below builds its keys from currentCar.
    currentCar = currentPlayerName + currentCarID + currentCarNo;
    if (!stock) {
        // The purchase stored the record's stock values with the car; without them the working values
        // stay as they are.
        using engine::Prefs;
        // The torque key stands for the whole stored set; when it is present the other three
        // values are read without a test of their own.
        if (!Prefs::HasKey(CarKey(currentCar, Keys::kStockTorque))) return;
        engine::Log::Warning("Performance of car " + currentCar +
                             ": using the stock values stored with the car");
        engineTorqueToSet = Prefs::GetFloat(CarKey(currentCar, Keys::kStockTorque));
        maxSpeedToSet = Prefs::GetFloat(CarKey(currentCar, Keys::kStockTopSpeed));
        steerHelperToSet = Prefs::GetFloat(CarKey(currentCar, Keys::kStockHandling));
        gearDelayToSet = Prefs::GetFloat(CarKey(currentCar, Keys::kStockGearDelay));
        extraBrakeToSet = 0.0f;
        return;
    }
    engineTorqueToSet = stock->stockTorque;
    maxSpeedToSet = stock->stockTopSpeed;
    steerHelperToSet = stock->stockHandling;
    gearDelayToSet = stock->stockGearDelay;
    currentOffroadAbility = stock->stockOffroadAbility;
    // The brake bonus has no stock value. Clearing it keeps the bonus of an earlier car from
    // surviving when the brake level is outside the table.
    extraBrakeToSet = 0.0f;
}

// Changes the working values in place, so it must follow a reset to stock. A second run without
// the reset would apply the upgrades on top of already upgraded values.
void TheManager::GetPerformanceValues() {
    // These are the ceilings of the gap steps and later the divisors in
    // GetNormalizedPerformanceValues, so changing one moves both the upgrades and the displayed
    // bars.
    maxEngineTorque = 4500.0f;
    maxSpeed = 500.0f;

    // The order is part of the model: each gap uses the value the earlier parts left.
    if (const int l = currentEngineLevel; Stepped(l)) {
        GapStep(engineTorqueToSet, maxEngineTorque, StepValue({12, 9, 6.5f, 4.5f, 3.5f}, l));
        GapStep(maxSpeedToSet, maxSpeed, StepValue({12, 9.5f, 7, 5, 4}, l));
    }
    // Level 0 is let in so that the bar multiplier is reset to 0; the inner test keeps it away
    // from the divisors, which start at level 1.
    if (const int l = currentTransmissionLevel; InTable(l)) {
        if (Stepped(l)) {
            DelayStep(gearDelayToSet, StepValue({10, 8, 7, 6, 5}, l));
            GapStep(maxSpeedToSet, maxSpeed, StepValue({15, 12, 10, 8, 7}, l));
        }
        transmissionBarMultiplier = At({0, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f}, l);
        currentOffroadAbility += At({0, 0.3f, 0.9f, 1.0f, 1.1f, 1.2f}, l);
    }
    // Works on the delay the transmission left: 0.5 with transmission level 1 is 0.45, and gear
    // level 1 then makes it 0.36.
    if (const int l = currentGearLevel; Stepped(l))
        DelayStep(gearDelayToSet, StepValue({5, 3.5f, 2.7f, 1.9f, 1.2f}, l));
    if (const int l = currentNOSLevel; InTable(l))
        extraNosToSet = At({0, 0.2f, 0.22f, 0.25f, 0.27f, 0.3f}, l);
    if (const int l = currentTurboLevel; InTable(l)) {
        turboToSet = At({0, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f}, l);
        // An addition, not a gap step, and level 0 also adds 5.
        maxSpeedToSet += At({5, 10, 15, 20, 25, 30}, l);
    }
    // Starts from the torque after the engine step: 1291.7 with level 1 gains (4500 - 1291.7) / 12
    // and becomes about 1559.
    if (const int l = currentSuperchargerLevel; Stepped(l)) {
        GapStep(engineTorqueToSet, maxEngineTorque, StepValue({12, 10, 8, 6.2f, 4.7f}, l));
        GapStep(maxSpeedToSet, maxSpeed, StepValue({9, 8, 7, 6, 5.5f}, l));
    }
    // Steering, tires, suspension and ECU in turn close part of the remaining gap to 1.0, so a
    // stock value below 1 stays below it whatever is installed.
    if (const int l = currentSteeringLevel; Stepped(l)) {
        GapStep(steerHelperToSet, 1.0f, StepValue({10, 7.5f, 6, 4.5f, 3.5f}, l));
    }
    if (const int l = currentTireLevel; Stepped(l)) {
        GapStep(steerHelperToSet, 1.0f, StepValue({9, 7, 6, 5, 4.3f}, l));
        currentOffroadAbility += StepValue({0.1f, 0.2f, 0.4f, 0.55f, 0.7f}, l);
    }
    if (const int l = currentSuspensionLevel; Stepped(l)) {
        GapStep(steerHelperToSet, 1.0f, StepValue({10, 9, 8, 7, 6}, l));
        currentOffroadAbility += StepValue({0.05f, 0.1f, 0.15f, 0.2f, 0.3f}, l);
    }
    if (const int l = currentBrakeLevel; InTable(l))
        extraBrakeToSet = At({0, 500, 1000, 1500, 2300, 3000}, l);
    // Speed and torque get flat additions here with no clamp after them, so they may end above
    // maxSpeed and maxEngineTorque.
    if (const int l = currentECULevel; Stepped(l)) {
        GapStep(steerHelperToSet, 1.0f, StepValue({14, 11, 9, 8, 7}, l));
        currentOffroadAbility += StepValue({0.04f, 0.07f, 0.1f, 0.15f, 0.2f}, l);
        maxSpeedToSet += StepValue({2, 4, 6, 8, 10}, l);
        engineTorqueToSet += StepValue({30, 70, 100, 150, 200}, l);
    }
}

// Turns the working values into controller settings without touching the car. GetPerformanceValues
// must have run before. Besides the returned record it also writes maxNosTank.
PlayerCarPerformance TheManager::ComputeCarPerformance() {
    PlayerCarPerformance p;
    p.engineTorque = engineTorqueToSet / 1.2f;
    p.maxSpeed = maxSpeedToSet / 1.3f;
    p.steerHelperStrength = steerHelperToSet;
    p.gearShiftingDelay = gearDelayToSet;
    p.extraNos = extraNosToSet;
    p.turboMultiplier = turboToSet;
    // 2000 is the base brake torque, so brake level 0 gives 2000 and level 5 gives 5000.
    p.brakeTorque = extraBrakeToSet + 2000.0f;
    switch (currentTransmissionLevel) {
        case 0:
            p.driveWheels = PlayerCarPerformance::DriveWheels::Front;
            break;
        case 1:
            p.driveWheels = PlayerCarPerformance::DriveWheels::Rear;
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            p.driveWheels = PlayerCarPerformance::DriveWheels::All;
            break;
        default:
            break;
    }
    p.switchNosOn = currentNOSLevel > 0;
    p.switchTurboOn = currentTurboLevel > 0;
    if (InTable(currentNOSLevel)) {
        // The flag tells SetCarPerformance to copy the consumption; for a level outside the table
        // the controller keeps its own.
        p.setNosConsumption = true;
        p.nosConsumption = At({30, 28, 26, 25, 23, 22}, currentNOSLevel);
        // Stored in the manager, not in p, because RefillNOSTank and the nitro bar read it from
        // there.
        maxNosTank = At({0, 100, 100, 200, 200, 300}, currentNOSLevel);
    }
    // Applied after the division by 1.3: a working speed of 260 gives 200 and then 400.
    if (engine::Prefs::GetInt(CarKey(currentCar, Keys::kElectricLevel)) == 2) p.maxSpeed *= 2.0f;
    if (const CarKeeper* keeper = carKeeper.Get()) {
        // The call writes the pitch into p and returns whether the level has one.
        p.setMaxEnginePitch = keeper->EnginePitchFor(currentEngineLevel, p.maxEnginePitch);
    }
    // Level 0 gives 0.5 and level 5 gives 1.0; higher levels are clamped to 1.
    p.maxEngineVolume = engine::Mathf::Clamp01(static_cast<float>(currentEngineLevel) * 0.1f + 0.5f);
    return p;
}

// With 1 the values are first reset to stock. With another argument the levels are applied to the
// working values as they stand, so the caller must have just reset them.
void TheManager::GetNormalizedPerformanceValues(int getRealStockValues) {
    if (getRealStockValues == 1) GetStockPerformanceValues();
    GetPerformanceValues();

    const float T = engineTorqueToSet, S = maxSpeedToSet, H = steerHelperToSet, G = gearDelayToSet,
                N = extraNosToSet, B = transmissionBarMultiplier, E = extraBrakeToSet;
    const float t = static_cast<float>(currentTurboLevel);
    const float n = static_cast<float>(currentNOSLevel);
    // A shorter gear delay raises the bar. With T 2000, G 0.5 and the other terms 0 the result is
    // (750 / 4500 + 0.1) / 1.2, about 0.22.
    normalizedAcceleration =
        ((T - 1250.0f) / maxEngineTorque + N / 10.0f + t / 25.0f + (1.0f - G) / 5.0f + B / 1.3f) / 1.2f;
    normalizedTopSpeed = ((S - 150.0f) / maxSpeed + N / 5.0f + t / 100.0f + (1.0f - G) / 10.0f) / 1.1f;
    normalizedHandling = (H - 0.015f + B + E / 30000.0f) / 1.2f;
    // The level is a factor of the whole sum, so without nitrous the bar is 0 whatever the torque.
    // maxNosTank comes from ComputeCarPerformance, which is not called here.
    normalizedNitro = n * (N / 5.0f + maxNosTank / 3000.0f + T / 100000.0f + turboToSet / 200.0f);
    normalizedOffroad = (currentOffroadAbility - 0.5f) / 6.0f;

    std::shared_ptr<engine::Prefab> holder;
    // Without a record the type, driveline, fuel and weight keep their previous values; the bars
    // above are already set.
    if (const StockCarProperties* stock = LoadStockRecord(currentCarID, holder)) {
        currentCarType = stock->carType;
        currentDriveline = defaultDrivelineTransmission();
        currentFuelType = stock->fuelType;
        float weight = 0.0f;
        if (!ParseDecimal(stock->weight, weight)) {
            engine::Log::Error("Stock record of car " + currentCarID + ": weight \"" + stock->weight +
                               "\" is not a decimal number; 0 is shown");
        }
        currentWeight = weight;
    }
    if (electricLevel == 2) normalizedAcceleration *= 1.2f;
}

// Has to agree with the switch in ComputeCarPerformance: 0 front, 1 rear, 2 to 5 all wheels. A
// level outside the range is shown as FWD here, while that switch leaves the drive wheels alone.
std::string TheManager::defaultDrivelineTransmission() {
    switch (currentTransmissionLevel) {
        case 1:
            return "RWD";
        case 2:
        case 3:
        case 4:
        case 5:
            return "AWD";
        default:
            return "FWD";
    }
}
