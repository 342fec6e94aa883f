#include "core/TheManager.h"

#include "core/Keys.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeInfo.h"

using engine::Prefs;

int TheManager::currentGraphicsLevel() {
    return Prefs::GetInt(Keys::kCurrentGraphicsLevel);
}

int TheManager::currentGearShiftingType() {
    return Prefs::GetInt(CareerKey(currentPlayerName, Keys::kCurrentGearShiftingType));
}

float TheManager::stockCarViewDistance() {
    return Prefs::GetFloat(CarKey(currentCar, Keys::kStockCarViewDistance));
}

bool TheManager::shouldRewardedVideoEnabled() {
    return engine::Time::Now() - lastWatchedRewarded > 1800.0f;
}

void TheManager::EventParentInstantiate() {
    const std::string path = "Events/" + std::to_string(CareerEventLevel()) + "_EventsParent";
    const std::shared_ptr<engine::Prefab> prefab = engine::AssetStore::LoadPrefab(path);
    if (!prefab) return;  // the store has named the missing path
    engine::SceneObject* events = engine::Instantiate(*prefab, engine::kVecZero, engine::QuatOps::Identity());
    if (events) currentEventParent = events;
}

// For drive scripts and tests: the plain values and every operation, by name.
KESTREL_STATIC_CLASS(TheManager) {
    t.Field("widthFactorForWideBodies", &TheManager::widthFactorForWideBodies)
        .Field("maxEngineTorque", &TheManager::maxEngineTorque)
        .Field("maxSpeed", &TheManager::maxSpeed)
        .Field("maxNosTank", &TheManager::maxNosTank)
        .Field("brakeLightsOnDefaultEmmision", &TheManager::brakeLightsOnDefaultEmmision)
        .Field("lastWatchedRewarded", &TheManager::lastWatchedRewarded)
        .Field("leagueLabelColors", &TheManager::leagueLabelColors)
        .Field("currentPlayerName", &TheManager::currentPlayerName)
        .Field("currentCarID", &TheManager::currentCarID)
        .Field("currentCarNo", &TheManager::currentCarNo)
        .Field("currentCar", &TheManager::currentCar)
        .Field("currentCarLevel", &TheManager::currentCarLevel)
        .Field("currentRimType", &TheManager::currentRimType)
        .Field("currentRimID", &TheManager::currentRimID)
        .Field("currentTireSizeID", &TheManager::currentTireSizeID)
        .Field("currentTireType", &TheManager::currentTireType)
        .Field("currentTireSideID", &TheManager::currentTireSideID)
        .Field("currentHoodID", &TheManager::currentHoodID)
        .Field("currentBackBumperID", &TheManager::currentBackBumperID)
        .Field("currentFrontBumperID", &TheManager::currentFrontBumperID)
        .Field("currentSidePanelID", &TheManager::currentSidePanelID)
        .Field("currentWideBodyID", &TheManager::currentWideBodyID)
        .Field("currentRoofScoopID", &TheManager::currentRoofScoopID)
        .Field("currentSpoilerID", &TheManager::currentSpoilerID)
        .Field("currentVinylID", &TheManager::currentVinylID)
        .Field("currentVinylType", &TheManager::currentVinylType)
        .Field("currentFrontWindowStickerID", &TheManager::currentFrontWindowStickerID)
        .Field("currentBackWindowStickerID", &TheManager::currentBackWindowStickerID)
        .Field("currentSideWindowStickerID", &TheManager::currentSideWindowStickerID)
        .Field("currentFrontWindowStickerType", &TheManager::currentFrontWindowStickerType)
        .Field("currentBackWindowStickerType", &TheManager::currentBackWindowStickerType)
        .Field("currentSideWindowStickerType", &TheManager::currentSideWindowStickerType)
        .Field("currentEngineLevel", &TheManager::currentEngineLevel)
        .Field("currentTransmissionLevel", &TheManager::currentTransmissionLevel)
        .Field("currentGearLevel", &TheManager::currentGearLevel)
        .Field("currentNOSLevel", &TheManager::currentNOSLevel)
        .Field("currentTurboLevel", &TheManager::currentTurboLevel)
        .Field("currentSuperchargerLevel", &TheManager::currentSuperchargerLevel)
        .Field("currentSteeringLevel", &TheManager::currentSteeringLevel)
        .Field("currentTireLevel", &TheManager::currentTireLevel)
        .Field("currentSuspensionLevel", &TheManager::currentSuspensionLevel)
        .Field("currentBrakeLevel", &TheManager::currentBrakeLevel)
        .Field("currentECULevel", &TheManager::currentECULevel)
        .Field("stockEngineLevel", &TheManager::stockEngineLevel)
        .Field("stockTransmissionLevel", &TheManager::stockTransmissionLevel)
        .Field("stockGearLevel", &TheManager::stockGearLevel)
        .Field("stockNOSLevel", &TheManager::stockNOSLevel)
        .Field("stockTurboLevel", &TheManager::stockTurboLevel)
        .Field("stockSuperchargerLevel", &TheManager::stockSuperchargerLevel)
        .Field("stockSteeringLevel", &TheManager::stockSteeringLevel)
        .Field("stockTireLevel", &TheManager::stockTireLevel)
        .Field("stockSuspensionLevel", &TheManager::stockSuspensionLevel)
        .Field("stockBrakeLevel", &TheManager::stockBrakeLevel)
        .Field("stockECULevel", &TheManager::stockECULevel)
        .Field("adjustedEngineLevel", &TheManager::adjustedEngineLevel)
        .Field("adjustedTransmissionLevel", &TheManager::adjustedTransmissionLevel)
        .Field("adjustedGearLevel", &TheManager::adjustedGearLevel)
        .Field("adjustedNOSLevel", &TheManager::adjustedNOSLevel)
        .Field("adjustedTurboLevel", &TheManager::adjustedTurboLevel)
        .Field("adjustedSuperchargerLevel", &TheManager::adjustedSuperchargerLevel)
        .Field("adjustedSteeringLevel", &TheManager::adjustedSteeringLevel)
        .Field("adjustedTireLevel", &TheManager::adjustedTireLevel)
        .Field("adjustedSuspensionLevel", &TheManager::adjustedSuspensionLevel)
        .Field("electricLevel", &TheManager::electricLevel)
        .Field("currentOffroadAbility", &TheManager::currentOffroadAbility)
        .Field("currentWideBodyWidth", &TheManager::currentWideBodyWidth)
        .Field("currentCarType", &TheManager::currentCarType)
        .Field("currentDriveline", &TheManager::currentDriveline)
        .Field("currentFuelType", &TheManager::currentFuelType)
        .Field("currentWeight", &TheManager::currentWeight)
        .Field("engineTorqueToSet", &TheManager::engineTorqueToSet)
        .Field("maxSpeedToSet", &TheManager::maxSpeedToSet)
        .Field("steerHelperToSet", &TheManager::steerHelperToSet)
        .Field("gearDelayToSet", &TheManager::gearDelayToSet)
        .Field("turboToSet", &TheManager::turboToSet)
        .Field("extraNosToSet", &TheManager::extraNosToSet)
        .Field("extraBrakeToSet", &TheManager::extraBrakeToSet)
        .Field("transmissionBarMultiplier", &TheManager::transmissionBarMultiplier)
        .Field("normalizedAcceleration", &TheManager::normalizedAcceleration)
        .Field("normalizedTopSpeed", &TheManager::normalizedTopSpeed)
        .Field("normalizedHandling", &TheManager::normalizedHandling)
        .Field("normalizedNitro", &TheManager::normalizedNitro)
        .Field("normalizedOffroad", &TheManager::normalizedOffroad)
        .Field("currentScene", &TheManager::currentScene)
        .Field("theGameHour", &TheManager::theGameHour)
        .Field("mainGarageOpenedCount", &TheManager::mainGarageOpenedCount)
        .Field("freeroamOpenedCount", &TheManager::freeroamOpenedCount)
        .Field("driftMode", &TheManager::driftMode)
        .Field("driftExtremeMode", &TheManager::driftExtremeMode)
        .Field("dontApplyDownforce", &TheManager::dontApplyDownforce)
        .Field("boosting", &TheManager::boosting)
        .Field("useBlurEffect", &TheManager::useBlurEffect)
        .Field("lastFov", &TheManager::lastFov)
        .Field("mileMultiplier", &TheManager::mileMultiplier)
        .Field("currentSpeedUnit", &TheManager::currentSpeedUnit)
        .Field("currentDistanceUnit", &TheManager::currentDistanceUnit)
        .Field("rewardedGameplayWatched", &TheManager::rewardedGameplayWatched);

    t.Method("AlphaTweener", &TheManager::AlphaTweener)
        .Method("PositionTweener", &TheManager::PositionTweener)
        .Method("ScaleTweener", &TheManager::ScaleTweener)
        .Method("RotationTweener", &TheManager::RotationTweener)
        .Method("ColorTweener", &TheManager::ColorTweener);
    t.Method("EventParentInstantiate", &TheManager::EventParentInstantiate)
        .Method("shouldRewardedVideoEnabled", &TheManager::shouldRewardedVideoEnabled)
        .Method("currentGraphicsLevel", &TheManager::currentGraphicsLevel)
        .Method("currentGearShiftingType", &TheManager::currentGearShiftingType)
        .Method("stockCarViewDistance", &TheManager::stockCarViewDistance)
        .Method("currentLevelPoint", &TheManager::currentLevelPoint)
        .Method("currentLevel", &TheManager::currentLevel)
        .Method("requiredLevelPointForLevel", &TheManager::requiredLevelPointForLevel)
        .Method("LevelPointDifference", &TheManager::LevelPointDifference)
        .Method("LevelPointTowardsNextLevel", &TheManager::LevelPointTowardsNextLevel)
        .Method("currentCup", &TheManager::currentCup)
        .Method("currentLeague", &TheManager::currentLeague)
        .Method("currentEventLevel", &TheManager::currentEventLevel)
        .Method("CareerEventLevel", &TheManager::CareerEventLevel)
        .Method("cupDifference", &TheManager::cupDifference)
        .Method("cupTowardsNextLeague", &TheManager::cupTowardsNextLeague)
        .Method("cupReward", &TheManager::cupReward)
        .Method("currentBonus", &TheManager::currentBonus)
        .Method("currentCarAttraction", &TheManager::currentCarAttraction)
        .Method("currentCarPointMultiplier", &TheManager::currentCarPointMultiplier)
        .Method("currentLevelPointMultiplier", &TheManager::currentLevelPointMultiplier)
        .Method("AddLevelPoints", &TheManager::AddLevelPoints)
        .Method("desiredCashBet", &TheManager::desiredCashBet)
        .Method("loseDifficulty", &TheManager::loseDifficulty)
        .Method("currentChallengeHeat", &TheManager::currentChallengeHeat)
        .Method("partPrice", &TheManager::partPrice)
        .Method("paintPrice", &TheManager::paintPrice)
        .Method("performancePackRequiredLevel", &TheManager::performancePackRequiredLevel);

    // Car configuration and performance.
    t.Field("carInstantiated", &TheManager::carInstantiated)
        .Method("GetCurrentCarValues", &TheManager::GetCurrentCarValues)
        .Method("GetStockPerformanceValues", &TheManager::GetStockPerformanceValues)
        .Method("GetPerformanceValues", &TheManager::GetPerformanceValues)
        .Method("GetNormalizedPerformanceValues", &TheManager::GetNormalizedPerformanceValues)
        .Method("defaultDrivelineTransmission", &TheManager::defaultDrivelineTransmission)
        .Method("SetPartColors", &TheManager::SetPartColors)
        .Method("LoadSharedMaterials", &TheManager::LoadSharedMaterials)
        .Method("OptimizeMaterial", &TheManager::OptimizeMaterial)
        .Method("OptimizeMaterialNoVinyl", &TheManager::OptimizeMaterialNoVinyl)
        .Method("OptimizeMaterialTransparent", &TheManager::OptimizeMaterialTransparent)
        .Method("SetBrakeMaterial", &TheManager::SetBrakeMaterial)
        .Method("CreateCarForMenu", &TheManager::CreateCarForMenu)
        .Method("InstantiateCarPartsSimple", &TheManager::InstantiateCarPartsSimple)
        .Method("InstantiateBodyParts", &TheManager::InstantiateBodyParts)
        .Method("CurrentRimSize", &TheManager::CurrentRimSize)
        .Method("CreateCarForGamePlay", &TheManager::CreateCarForGamePlay)
        .Method("InstantiateVpkCamera", &TheManager::InstantiateVpkCamera)
        .Method("InstantiateCarPrefab", &TheManager::InstantiateCarPrefab)
        .Method("SetCarPerformance", &TheManager::SetCarPerformance)
        .Method("RefillNOSTank", &TheManager::RefillNOSTank)
        .Method("RepairCarBody", &TheManager::RepairCarBody)
        .Method("SetActiveLensFlares", &TheManager::SetActiveLensFlares);
}
