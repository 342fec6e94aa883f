/*
 * Registers the race configuration and its nested records, and decides which settings object a run
 * uses and whether it outlives a scene load. Awake claims the shared instance if it is still free
 * and then applies the object's own destroy flag. SetCourse writes a chosen course into the
 * object, so it has to run before the race scene reads those values. The Fields() functions supply
 * the member tables for the player, AI driver and car folder records held inside the
 * configuration.
 */
#include "racing/race/setup/ZUVOLevelLoadVariables.h"

#include <algorithm>

#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"

using L = ZUVOLevelLoadVariables;
using Paths = ZUVOLevelLoadVariables::ZUVOCarsPaths;

// The field list is split over several calls, all on the same class; a new setting can join any of
// them.
KESTREL_REGISTER(ZUVOLevelLoadVariables) {
    KESTREL_FIELDS(L, enableTCL, tcl, tclMinSpd, enableABS, abs, enableESC, esc, enableSteerHelp);
    KESTREL_FIELDS(L, steerHelp, playerName, carNumber, selectedCarColor, selectedCar, controlDigital,
                   automaticGearShifting, automaticClutch);
    KESTREL_FIELDS(L, startEngineOnStart, pitsAutoPilot, autoSteering, autoBrake, autoThrottle,
                   preferredCameraView, gridPosNumber, imACop);
    KESTREL_FIELDS(L, controlAsigments, initialPreviewOnRace, driversNames, carNumberMin, carNumberMax,
                   playerRandomCarNumber, numberOfAiCars, levelOfAICarsMin);
    KESTREL_FIELDS(L, levelOfAICarsMax, carAiColors, trackToRace, respwanActive, respawnAtWP, respawnTime,
                   unstuckTime, threeWideStyle);
    KESTREL_FIELDS(L, laps, disableDamage, fuelComsumptionMultiplier, destroy, AIcarDemo, carShader,
                   shaderColorPropertyName, randomAIDrivers);
    KESTREL_FIELDS(L, carsFolders, activateNitro, activateNitroForAI, activateNitroForPlayers,
                   activateCopMode, numberOfCops, copCarsFolders, useRandomCopCarsColors);
    KESTREL_FIELDS(L, agresivenessMultiplier, copBrakeRange, copLockOnDistance, copPatrolSpeed, dontAddCops,
                   spawnCopsAtRandomPos, randomGrid, randomGridAI);
    KESTREL_FIELDS(L, initialViewSpeed, driverSettings, assignCarsToAIDrivers, carsDrivers,
                   firstPlayerSettings, otherPlayers, raceModes, lastManStandingIsByTime);
    KESTREL_FIELDS(L, lastManStandingCounterTime, flag, flagRotation, flagByWaypoint, flagInitialPosition,
                   flagInitialWaypoint, CarsForRace, copsForRace);
    KESTREL_FIELDS(L, enableDAC, addDriverNamesOnTopOfCars, driverNameslabel, labelOffset, lapCounterWidth,
                   uniquePlayersCars, uniqueAICars, alwaysRespawnPlayers);
    KESTREL_FIELDS(L, alwaysRespawnAI, respawnSpeed, overrideNitroInputPlayer, overrideNitroInputAI, dnfLayer,
                   dnfCarsOnOtherLayer, instantiateCarsManually, respawnHeight);
    KESTREL_FIELDS(L, respawnOutOfLimitMaxDistance, preloadCarsEnabled, preloadedCarsPath,
                   preloadedCopsCarsPath, captureTheFlagHitStrength, startRaceManually, disableRacingLine,
                   raceStartType);
    KESTREL_FIELDS(L, rollingStartInitialSpeed, rollingStartSpeedRestriction);
    // OnApplicationQuit is not declared in this class but inherited.
    KESTREL_METHODS(L, SetDontDestroyOnLoad, OnApplicationQuit);
}

// Changes only the scene, the mode and the two cop values; laps, players and opponents stay as
// they were set before.
void ZUVOLevelLoadVariables::SetCourse(const std::string& scene, ZUVOManager::RaceModes mode, int cops) {
    trackToRace = scene;
    raceModes = mode;
    // The switch and the count come from the same argument so that they agree: 3 gives true and 3,
    // 0 gives false and 0, and -2 gives false and 0.
    activateCopMode = cops > 0;
    numberOfCops = std::max(0, cops);
}

// These names also exist on the settings object itself, which registers its own copies separately,
// so a new player value may need adding in both lists.
const engine::RecordFields<ZUVOPlayerSettings>& ZUVOPlayerSettings::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(
        ZUVOPlayerSettings, playerName, selectedCarColor, selectedCar, carNumber, controlDigital,
        automaticGearShifting, automaticClutch, startEngineOnStart, pitsAutoPilot, autoSteering, autoBrake,
        autoThrottle, preferredCameraView, gridPosNumber, imACop, enableTCL, tcl, tclMinSpd, enableABS, abs,
        enableESC, esc, enableSteerHelp, steerHelp, controlAsigments);
    return fields;
}

// driverSettings is a record inside this one and relies on the member table of DriversSettings.
const engine::RecordFields<AICarsDrivers>& AICarsDrivers::Fields() {
    static const auto fields =
        KESTREL_RECORD_FIELDS(AICarsDrivers, car, driverName, carNumber, randomCarNumber, carColor,
                              gridPosNumber, useOwnSettings, showSettings, driverSettings);
    return fields;
}

const engine::RecordFields<ZUVOLevelLoadVariables::ZUVOCarsPaths>&
ZUVOLevelLoadVariables::ZUVOCarsPaths::Fields() {
    // Built once on the first call, then shared by the player and cop folder lists.
    static const auto fields =
        KESTREL_RECORD_FIELDS(Paths, preloadedCarsPath, folderName, enabled, enabledForAI, enabledForPlayers);
    return fields;
}

void ZUVOLevelLoadVariables::Awake() {
    // A later settings object leaves the instance alone, but still goes through the next step with
    // its own flag.
    if (!_instance) _instance = engine::Ref<ZUVOLevelLoadVariables>(this);
    SetDontDestroyOnLoad(destroy);
}

// The argument has the opposite sense to the name: true leaves the object to be destroyed with its
// scene, false keeps it.
void ZUVOLevelLoadVariables::SetDontDestroyOnLoad(bool destroyOnLoad) {
    if (destroyOnLoad) return;
    // Passes the topmost parent, so the whole hierarchy around the settings survives the load, not
    // just this object.
    engine::SceneObject::DontDestroyOnLoad(transform()->Root()->gameObject());
}
