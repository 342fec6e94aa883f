/*
 * Implements the small operations of the global game state: reading stored settings, ramping an
 * image effect's blur, timing the rewarded video and creating the event objects of the career's
 * level. The settings are read from the preference store on each call, with keys built from the
 * current career or car, so those names must be set first. The rest works on class-wide values
 * that other scenes share. The registration at the end makes the values and operations reachable
 * by name.
 */
#include "core/TheManager.h"

#include "core/Keys.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeInfo.h"

using engine::Prefs;

int TheManager::currentGraphicsLevel() {
    return Prefs::GetInt(Keys::kCurrentGraphicsLevel);
}

int TheManager::currentGearShiftingType() {
    // The key carries the career's nickname, so each career keeps its own choice; the graphics
    // level above uses a plain key and is shared by all careers.
    return Prefs::GetInt(CareerKey(currentPlayerName, Keys::kCurrentGearShiftingType));
}

float TheManager::stockCarViewDistance() {
    return Prefs::GetFloat(CarKey(currentCar, Keys::kStockCarViewDistance));
}

// Runs across frames, adding a share of blurSize in proportion to the real time each frame took.
// The field pointer points into the effect, so it is valid only while the weak handle still
// resolves, which is why the handle is tested again after every wait before the field is touched.
engine::Routine TheManager::RaiseBlur(float blurSize, float time, Ref<engine::Component> effect,
                                      float* field) {
    // IncreaseBlur passes a null field when there is no effect, so this test has to come before
    // the first write.
    if (!effect) co_return;
    *field = 0.0f;
    effect->SetEnabled(true);
    co_await engine::NextFrame{};
    float elapsed = 0.0f;  // s, real time
    // With a time of 0 or less the body never runs, which also keeps the division by time below
    // from seeing 0.
    while (elapsed < time) {
        // The effect may have been destroyed during the wait, for example with its scene.
        if (!effect) co_return;
        *field += engine::Time::UnscaledDeltaTime() * blurSize / time;
        if (*field >= blurSize) break;
        co_await engine::NextFrame{};
        elapsed += engine::Time::UnscaledDeltaTime();
    }
    // The summed steps can end slightly above or below the target, so the exact value is written
    // last.
    if (effect) *field = blurSize;
}

bool TheManager::shouldRewardedVideoEnabled() {
    // The comparison is strict: after a video at 600 s the result is still false at 2400 s and
    // turns true just after. The initial -1800 makes it true as soon as the clock is above 0, with
    // no video watched yet.
    return engine::Time::Now() - lastWatchedRewarded > 1800.0f;
}

void TheManager::EventParentInstantiate() {
    // At event level 3 the path is "Events/3_EventsParent".
    const std::string path = "Events/" + std::to_string(CareerEventLevel()) + "_EventsParent";
    const std::shared_ptr<engine::Prefab> prefab = engine::AssetStore::LoadPrefab(path);
    if (!prefab) return;  // the store has named the missing path
    engine::SceneObject* events = engine::Instantiate(*prefab, engine::kVecZero, engine::QuatOps::Identity());
    // The handle is replaced only once a new object exists, so a failed attempt keeps the previous
    // one.
    if (events) currentEventParent = events;
}

// For drive scripts and tests: the plain values and every operation, by name.
KESTREL_STATIC_CLASS(TheManager) {
    // Scene-object handles and shared materials are left out of this list, as are the fixed league
    // tables.
    KESTREL_FIELDS(
        TheManager, widthFactorForWideBodies, maxEngineTorque, maxSpeed, maxNosTank,
        brakeLightsOnDefaultEmmision, lastWatchedRewarded, leagueLabelColors, currentPlayerName, currentCarID,
        currentCarNo, currentCar, currentCarLevel, currentRimType, currentRimID, currentTireSizeID,
        currentTireType, currentTireSideID, currentHoodID, currentBackBumperID, currentFrontBumperID,
        currentSidePanelID, currentWideBodyID, currentRoofScoopID, currentSpoilerID, currentVinylID,
        currentVinylType, currentFrontWindowStickerID, currentBackWindowStickerID, currentSideWindowStickerID,
        currentFrontWindowStickerType, currentBackWindowStickerType, currentSideWindowStickerType,
        currentEngineLevel, currentTransmissionLevel, currentGearLevel, currentNOSLevel, currentTurboLevel,
        currentSuperchargerLevel, currentSteeringLevel, currentTireLevel, currentSuspensionLevel,
        currentBrakeLevel, currentECULevel, stockEngineLevel, stockTransmissionLevel, stockGearLevel,
        stockNOSLevel, stockTurboLevel, stockSuperchargerLevel, stockSteeringLevel, stockTireLevel,
        stockSuspensionLevel, stockBrakeLevel, stockECULevel, adjustedEngineLevel, adjustedTransmissionLevel,
        adjustedGearLevel, adjustedNOSLevel, adjustedTurboLevel, adjustedSuperchargerLevel,
        adjustedSteeringLevel, adjustedTireLevel, adjustedSuspensionLevel, electricLevel,
        currentOffroadAbility, currentWideBodyWidth, currentCarType, currentDriveline, currentFuelType,
        currentWeight, engineTorqueToSet, maxSpeedToSet, steerHelperToSet, gearDelayToSet, turboToSet,
        extraNosToSet, extraBrakeToSet, transmissionBarMultiplier, normalizedAcceleration, normalizedTopSpeed,
        normalizedHandling, normalizedNitro, normalizedOffroad, currentScene, theGameHour,
        mainGarageOpenedCount, freeroamOpenedCount, driftMode, driftExtremeMode, dontApplyDownforce, boosting,
        useBlurEffect, lastFov, mileMultiplier, currentSpeedUnit, currentDistanceUnit,
        rewardedGameplayWatched);
    // IncreaseBlur is a template and is not in the list, nor are the bounds-checked table lookups
    // by event level.
    KESTREL_METHODS(TheManager, AlphaTweener, PositionTweener, ScaleTweener, RotationTweener, ColorTweener,
                    EventParentInstantiate, shouldRewardedVideoEnabled, currentGraphicsLevel,
                    currentGearShiftingType, stockCarViewDistance, currentLevelPoint, currentLevel,
                    requiredLevelPointForLevel, LevelPointDifference, LevelPointTowardsNextLevel, currentCup,
                    currentLeague, currentEventLevel, CareerEventLevel, cupDifference, cupTowardsNextLeague,
                    cupReward, currentBonus, currentCarAttraction, currentCarPointMultiplier,
                    currentLevelPointMultiplier, AddLevelPoints, desiredCashBet, loseDifficulty,
                    currentChallengeHeat, partPrice, paintPrice, performancePackRequiredLevel);
    // Car configuration and performance.
    KESTREL_FIELDS(TheManager, carInstantiated);
    KESTREL_METHODS(TheManager, GetCurrentCarValues, GetStockPerformanceValues, GetPerformanceValues,
                    GetNormalizedPerformanceValues, defaultDrivelineTransmission, SetPartColors,
                    LoadSharedMaterials, OptimizeMaterial, OptimizeMaterialNoVinyl,
                    OptimizeMaterialTransparent, SetBrakeMaterial, CreateCarForMenu,
                    InstantiateCarPartsSimple, InstantiateBodyParts, CurrentRimSize, CreateCarForGamePlay,
                    InstantiateVpkCamera, InstantiateCarPrefab, SetCarPerformance, RefillNOSTank,
                    RepairCarBody, SetActiveLensFlares);
}
