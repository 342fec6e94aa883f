#include "racing/race/setup/ZUVOLevelLoadVariables.h"

#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"

using L = ZUVOLevelLoadVariables;
using Paths = ZUVOLevelLoadVariables::ZUVOCarsPaths;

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
    KESTREL_METHODS(L, SetDontDestroyOnLoad, OnApplicationQuit);
}

const zuvo::RecordFields<ZUVOPlayerSettings>& ZUVOPlayerSettings::Fields() {
    static const auto fields = zuvo::RecordFields<ZUVOPlayerSettings>()
                                   .Add("playerName", &ZUVOPlayerSettings::playerName)
                                   .Add("selectedCarColor", &ZUVOPlayerSettings::selectedCarColor)
                                   .Add("selectedCar", &ZUVOPlayerSettings::selectedCar)
                                   .Add("carNumber", &ZUVOPlayerSettings::carNumber)
                                   .Add("controlDigital", &ZUVOPlayerSettings::controlDigital)
                                   .Add("automaticGearShifting", &ZUVOPlayerSettings::automaticGearShifting)
                                   .Add("automaticClutch", &ZUVOPlayerSettings::automaticClutch)
                                   .Add("startEngineOnStart", &ZUVOPlayerSettings::startEngineOnStart)
                                   .Add("pitsAutoPilot", &ZUVOPlayerSettings::pitsAutoPilot)
                                   .Add("autoSteering", &ZUVOPlayerSettings::autoSteering)
                                   .Add("autoBrake", &ZUVOPlayerSettings::autoBrake)
                                   .Add("autoThrottle", &ZUVOPlayerSettings::autoThrottle)
                                   .Add("preferredCameraView", &ZUVOPlayerSettings::preferredCameraView)
                                   .Add("gridPosNumber", &ZUVOPlayerSettings::gridPosNumber)
                                   .Add("imACop", &ZUVOPlayerSettings::imACop)
                                   .Add("enableTCL", &ZUVOPlayerSettings::enableTCL)
                                   .Add("tcl", &ZUVOPlayerSettings::tcl)
                                   .Add("tclMinSpd", &ZUVOPlayerSettings::tclMinSpd)
                                   .Add("enableABS", &ZUVOPlayerSettings::enableABS)
                                   .Add("abs", &ZUVOPlayerSettings::abs)
                                   .Add("enableESC", &ZUVOPlayerSettings::enableESC)
                                   .Add("esc", &ZUVOPlayerSettings::esc)
                                   .Add("enableSteerHelp", &ZUVOPlayerSettings::enableSteerHelp)
                                   .Add("steerHelp", &ZUVOPlayerSettings::steerHelp)
                                   .Add("controlAsigments", &ZUVOPlayerSettings::controlAsigments);
    return fields;
}

const zuvo::RecordFields<AICarsDrivers>& AICarsDrivers::Fields() {
    static const auto fields = zuvo::RecordFields<AICarsDrivers>()
                                   .Add("car", &AICarsDrivers::car)
                                   .Add("driverName", &AICarsDrivers::driverName)
                                   .Add("carNumber", &AICarsDrivers::carNumber)
                                   .Add("randomCarNumber", &AICarsDrivers::randomCarNumber)
                                   .Add("carColor", &AICarsDrivers::carColor)
                                   .Add("gridPosNumber", &AICarsDrivers::gridPosNumber)
                                   .Add("useOwnSettings", &AICarsDrivers::useOwnSettings)
                                   .Add("showSettings", &AICarsDrivers::showSettings)
                                   .Add("driverSettings", &AICarsDrivers::driverSettings);
    return fields;
}

const zuvo::RecordFields<ZUVOLevelLoadVariables::ZUVOCarsPaths>&
ZUVOLevelLoadVariables::ZUVOCarsPaths::Fields() {
    static const auto fields = zuvo::RecordFields<Paths>()
                                   .Add("preloadedCarsPath", &Paths::preloadedCarsPath)
                                   .Add("folderName", &Paths::folderName)
                                   .Add("enabled", &Paths::enabled)
                                   .Add("enabledForAI", &Paths::enabledForAI)
                                   .Add("enabledForPlayers", &Paths::enabledForPlayers);
    return fields;
}

void ZUVOLevelLoadVariables::Awake() {
    if (!_instance) _instance = engine::Ref<ZUVOLevelLoadVariables>(this);
    SetDontDestroyOnLoad(destroy);
}

void ZUVOLevelLoadVariables::SetDontDestroyOnLoad(bool destroyOnLoad) {
    if (destroyOnLoad) return;
    engine::SceneObject::DontDestroyOnLoad(transform()->Root()->gameObject());
}
