#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace engine {
class Component;
class SceneObject;
class Transform;
class Material;
class Camera;
class Light;
class ParticleSystem;
class Prefab;
class AudioSource;
}  // namespace engine

// Platform components the live player car and the free-roam scene are made of.
namespace vehicle {
class CarController;  // the vehicle-physics controller of the player car
class CarCamera;      // its chase-camera rig
}  // namespace vehicle
namespace effects {
class MotionBlur;
}  // namespace effects
namespace widgets {
class WidgetLabel;
}  // namespace widgets

// Game components kept here for other scenes' code to reach.
class MenuController;
class ShopManager;
class CarCollision;
class CarKeeper;
class MiscPartKeeper;
class PartKeeperSimple;
class LensFlaresArray;
class StockCarProperties;
struct PlayerCarPerformance;

// The global state of the game scenes (hub, free roam, car shop, tuning shop) for one run of the app:
// the current career and car, the current car's configuration as loaded into memory, the live player
// car and the scene objects other scenes' code must reach, and the progression and economy rules.
// Memory only; what survives a restart lives in the preference store (core/Keys.h). Scene objects are
// weak handles and read as none once their scene is unloaded.
class TheManager {
public:
    TheManager() = delete;

    static constexpr int kLeagueCount = 11;
    static constexpr int kLegendEventLevel = kLeagueCount - 1;

    // ---- Tables and constants ------------------------------------------------------------------------
    // League names; the index is the event level 0..10.
    static inline const std::array<std::string, kLeagueCount> leagues = {
        "UNRANKED", "NOVICE",   "ROOKIE", "COMPETITOR", "CHALLENGER", "RACER",
        "PRO",      "SUPERIOR", "MASTER", "CHAMPION",   "LEGEND"};
    // Cups needed to enter the league of the same index; ascending.
    static inline const std::array<int, kLeagueCount> requiredCups = {0,    5,    50,   200,  500, 1200,
                                                                      2000, 3100, 4500, 6000, 7900};
    // League label colours by event level, copied from the hub's list when it starts; empty until then.
    static inline std::vector<engine::Color> leagueLabelColors;

    static inline float widthFactorForWideBodies = 0.05f;  // lateral wheel offset per unit of wide-body width
    static inline float maxEngineTorque = 5050.0f;         // torque scale of the performance model
    static inline float maxSpeed = 600.0f;                 // top-speed scale of the performance model
    static inline float maxNosTank = 100.0f;               // nitrous tank size
    static inline float brakeLightsOnDefaultEmmision = 0.1f;  // brake-light emission with the brake released
    // Game time (s since app start) at which the last zero-stake bet video was watched.
    static inline float lastWatchedRewarded = -1800.0f;

    // ---- Current career and car ----------------------------------------------------------------------
    static inline std::string currentPlayerName;  // nickname: prefix of every career key
    static inline std::string currentCarID;       // three-digit model ID, e.g. "080"
    static inline std::string currentCarNo;       // number of that model in the career; "0" for the test car
    static inline std::string currentCar;         // currentPlayerName + currentCarID + currentCarNo
    static inline int currentCarLevel = 0;        // event level the current model requires

    // ---- Stored configuration of the current car -----------------------------------------------------
    static inline std::string currentRimType, currentRimID, currentTireSizeID, currentTireType,
        currentTireSideID, currentHoodID, currentBackBumperID, currentFrontBumperID, currentSidePanelID,
        currentWideBodyID, currentRoofScoopID, currentSpoilerID, currentVinylID, currentVinylType,
        currentFrontWindowStickerID, currentBackWindowStickerID, currentSideWindowStickerID,
        currentFrontWindowStickerType, currentBackWindowStickerType, currentSideWindowStickerType;

    // Performance levels 0..5: installed, the model's stock, and installed minus stock.
    static inline int currentEngineLevel = 0, currentTransmissionLevel = 0, currentGearLevel = 0,
                      currentNOSLevel = 0, currentTurboLevel = 0, currentSuperchargerLevel = 0,
                      currentSteeringLevel = 0, currentTireLevel = 0, currentSuspensionLevel = 0,
                      currentBrakeLevel = 0, currentECULevel = 0;
    static inline int stockEngineLevel = 0, stockTransmissionLevel = 0, stockGearLevel = 0, stockNOSLevel = 0,
                      stockTurboLevel = 0, stockSuperchargerLevel = 0, stockSteeringLevel = 0,
                      stockTireLevel = 0, stockSuspensionLevel = 0, stockBrakeLevel = 0, stockECULevel = 0;
    static inline int adjustedEngineLevel = 0, adjustedTransmissionLevel = 0, adjustedGearLevel = 0,
                      adjustedNOSLevel = 0, adjustedTurboLevel = 0, adjustedSuperchargerLevel = 0,
                      adjustedSteeringLevel = 0, adjustedTireLevel = 0, adjustedSuspensionLevel = 0;

    // Model data.
    static inline int electricLevel = 0;
    static inline float currentOffroadAbility = 0.0f;
    static inline float currentWideBodyWidth = 0.0f;
    static inline std::string currentCarType, currentDriveline, currentFuelType;
    static inline float currentWeight = 0.0f;  // kg

    // Performance values to apply to the player car, and the menu stat bars (0..1).
    static inline float engineTorqueToSet = 0.0f, maxSpeedToSet = 0.0f, steerHelperToSet = 0.0f,
                        gearDelayToSet = 0.0f, turboToSet = 0.0f, extraNosToSet = 0.0f,
                        extraBrakeToSet = 0.0f, transmissionBarMultiplier = 0.0f;
    static inline float normalizedAcceleration = 0.0f, normalizedTopSpeed = 0.0f, normalizedHandling = 0.0f,
                        normalizedNitro = 0.0f, normalizedOffroad = 0.0f;

    // Shared car materials, recoloured in place and shared by every part that uses them.
    using MaterialHandle = std::shared_ptr<engine::Material>;
    static inline MaterialHandle backBumperMat, frontBumperMat, sidePanelMat, wideBodyMat, doorMat, hoodMat,
        roofMat, bagMat, hoodInletMat, roofScoopMat, spoilerMat, frontWindowMat, backWindowMat, sideWindowMat,
        sideBackWindowMat, rimMat, tireSideMat, caliperMat, diskMat, diskMatDiffuse, wheelsLOD, carLedMat,
        brakeLightMat, skidMat;

    // ---- Live player car and car objects -------------------------------------------------------------
    template <class T>
    using Ref = engine::Ref<T>;
    using ObjectRef = Ref<engine::SceneObject>;

    static inline Ref<vehicle::CarController> vpk_controller;
    static inline ObjectRef carObject;
    static inline Ref<vehicle::CarCamera> vpk_camera;
    static inline Ref<CarCollision> carCollision;
    // Free roam binds the contact handler of a newly made player car (it lives with the free-roam
    // rules); none where free roam is not built in.
    static inline void (*bindPlayerCarContacts)(engine::SceneObject* car) = nullptr;
    static inline Ref<CarKeeper> carKeeper;
    static inline Ref<MiscPartKeeper> mpk;
    static inline Ref<PartKeeperSimple> currentPartKeeperSimple;
    static inline ObjectRef carPartsSimple;  // the hub's menu car
    static inline Ref<engine::Transform> carStartTransform;

    static inline Ref<engine::Transform> currentPartsPosition;
    static inline std::array<Ref<engine::Transform>, 4> currentWheelPositions;
    static inline std::array<ObjectRef, 4> rims;
    static inline std::array<ObjectRef, 4> tires;
    static inline std::vector<ObjectRef> calipers;
    static inline ObjectRef p;  // scratch object of the body-part builder

    static inline Ref<engine::Light> headLight;
    static inline ObjectRef headLightsParent, windowsParent, nosLightEffectParent;
    // The five lens-flare groups of the player car's LensFlaresArray.
    static inline ObjectRef brakeLensFlares, backLensFlares, reverseLensFlares, headLensFlares,
        indicatorLensFlares;
    static inline Ref<engine::AudioSource> offroadAudioSource;
    static inline ObjectRef cinematicCameraPositionsParent;

    // ---- Scene and app-run values --------------------------------------------------------------------
    static inline std::string currentScene;  // "MainGarage", "Freeroam", "TuningShop" or "CarShop"
    static inline ObjectRef currentEventParent;
    static inline Ref<MenuController> menuController;
    static inline Ref<engine::Camera> mainGamePlayCam;
    static inline Ref<effects::MotionBlur> motionBlurEffect;
    static inline ObjectRef marketParent;  // survives scene loads
    static inline Ref<ShopManager> shopManager;
    static inline ObjectRef mapChallengeInfoParent;
    static inline Ref<widgets::WidgetLabel> mapChallengeBetLabel, mapChallengeNameLabel;
    static inline float theGameHour = 0.0f;  // h, 0..24
    static inline int mainGarageOpenedCount = 0, freeroamOpenedCount = 0;
    static inline bool driftMode = false, driftExtremeMode = false, dontApplyDownforce = false,
                       boosting = false, useBlurEffect = false;
    static inline float lastFov = 0.0f;  // degrees
    // Kilometres until a scene applies the career's unit, so nothing ever shows a speed times 0.
    static inline float mileMultiplier = 1.0f;  // 1 for kilometres, 0.621371 for miles
    static inline std::string currentSpeedUnit = "KPH", currentDistanceUnit = "KM";
    // Sets the three unit globals for kilometres or miles.
    static void SetDistanceUnit(bool miles) {
        mileMultiplier = miles ? 0.621371f : 1.0f;
        currentSpeedUnit = miles ? "MPH" : "KPH";
        currentDistanceUnit = miles ? "MI" : "KM";
    }
    static inline bool rewardedGameplayWatched = false;
    // Scratch loop indices kept for the car-assembly code.
    static inline int i = 0, ii = 0;

    // ---- Small operations ----------------------------------------------------------------------------
    // Tween triggers: enable the object's alpha (position, scale, rotation, colour) tween and reset it
    // to its start, so that it plays again from its first value. An object without such a tween, or
    // none, is warned about and left as it is.
    static void AlphaTweener(engine::SceneObject* object);
    static void PositionTweener(engine::SceneObject* object);
    static void ScaleTweener(engine::SceneObject* object);
    static void RotationTweener(engine::SceneObject* object);
    static void ColorTweener(engine::SceneObject* object);
    // Raises the blur of an image effect linearly from 0 to blurSize over time seconds of real time, so
    // it runs at full speed while the game is paused; ends on exactly blurSize and leaves the effect
    // enabled for the caller to disable. A time of 0 or less sets blurSize the frame after the start.
    // The effect is any component with a float field blurSize; the routine ends early if it is destroyed.
    template <class BlurEffect>
    static engine::Routine IncreaseBlur(float blurSize, float time, Ref<BlurEffect> effect) {
        return RaiseBlur(blurSize, time, effect, effect ? &effect->blurSize : nullptr);
    }
    // Instantiates "Events/" + the career's event level + "_EventsParent" at the origin and keeps it in
    // currentEventParent. A missing asset is logged and leaves currentEventParent as it was.
    static void EventParentInstantiate();
    // True when more than 1800 s of game time have passed since lastWatchedRewarded.
    static bool shouldRewardedVideoEnabled();

    // ---- Stored settings -----------------------------------------------------------------------------
    // Global "CurrentGraphicsLevel": 0 low, 1 medium, 2 high.
    static int currentGraphicsLevel();
    // Career "CurrentGearShiftingType": 1 manual, 0 automatic.
    static int currentGearShiftingType();
    // Car "StockCarViewDistance" of currentCar: the model's base chase-camera distance (m).
    static float stockCarViewDistance();

    // ---- Progression and economy rules (TheManagerProgression.cpp) ----------------------------------
    // Level points of the career named by the global "CurrentPlayerName".
    static int currentLevelPoint();
    // floor(sqrt(points) / 20); 0 for negative points.
    static int currentLevel();
    // Points at which a level is reached: 400 x level², saturating at the int range.
    static int requiredLevelPointForLevel(int level);
    static int LevelPointDifference();
    static int LevelPointTowardsNextLevel();
    // Cups of the career named by the global "CurrentPlayerName".
    static int currentCup();
    // The highest league whose required cups do not exceed cups; "UNRANKED" below 0.
    static std::string currentLeague(int cups);
    // Index of the league name (exact match); 0 when it is not a league.
    static int currentEventLevel(const std::string& league);
    // The career's event level, always derived from its cups.
    static int CareerEventLevel();
    // Cups from the career's league to the next; 0 at LEGEND, which has no next league.
    static int cupDifference();
    static int cupTowardsNextLeague();
    static int cupReward();
    static int currentBonus();
    static float currentCarAttraction();
    static float currentCarPointMultiplier();
    static float currentLevelPointMultiplier();
    // Adds round(multiplier x points) to the career's "LevelPoint" (of currentPlayerName), saturating.
    static void AddLevelPoints(float points);
    // The league's reference bet: clamp(round(E² x 100), 100, 100000).
    static int desiredCashBet();
    static float loseDifficulty();
    // Whole reference bets in a bet, 0..6.
    static int currentChallengeHeat(int bet);
    static int partPrice(int price);
    static int paintPrice(int price);
    // The event level at which a performance package opens without diamonds.
    static int performancePackRequiredLevel(int pack);

    // Bounds-checked table lookups by event level; 0 outside 0..10.
    static int CupRewardForEventLevel(int eventLevel);
    static int BonusForEventLevel(int eventLevel);
    static int RequiredCupsForEventLevel(int eventLevel);

    // ---- Car configuration (TheManagerCarValues.cpp) ------------------------------------------------
    // Loads the current career and car from the store: the nickname, with getCarValues 1 also the
    // career's current car ID and number, the car's part IDs, levels and model values, the stock levels
    // of its stock record, then the shared materials, which SetPartColors paints. A missing stock
    // record is logged and leaves the stock levels at 0; currentCar is always the current car's.
    static void GetCurrentCarValues(int getCarValues);
    // Paints the shared car materials from the stored configuration of currentCar.
    static void SetPartColors();
    // Loads the shared car materials by path (and the brake-light material of currentCarID).
    static void LoadSharedMaterials();
    // The stock record of a model ("CarStocks/" + ID + "_PartsStock"); nullptr (logged) when missing.
    // The holder keeps the record's asset alive while the caller reads it.
    static const StockCarProperties* LoadStockRecord(const std::string& carId,
                                                     std::shared_ptr<engine::Prefab>& holder);

    // ---- Shared car materials (TheManagerMaterials.cpp) ---------------------------------------------
    // Put the canonical material (wideBodyMat, hoodInletMat, frontWindowMat) into every slot of the
    // part's active renderers whose material has its shader and its current main colour.
    static void OptimizeMaterial(engine::SceneObject* go);
    static void OptimizeMaterialNoVinyl(engine::SceneObject* go);
    static void OptimizeMaterialTransparent(engine::SceneObject* go);
    // "_EmissionColor" of brakeLightMat = (emmissive, 0, 0, 0).
    static void SetBrakeMaterial(float emmissive);
    // Shows the brake or reverse flares by the player car's driving direction. Without a built car:
    // a warning, nothing else.
    static void SetActiveLensFlares(bool active);

    // ---- Performance model (TheManagerPerformance.cpp) ----------------------------------------------
    // Working values from the stock record of currentCarID (left as they were when it is missing).
    static void GetStockPerformanceValues();
    // Applies the installed levels of the eleven parts to the working values.
    static void GetPerformanceValues();
    // Stock values and part levels, then the settings of the player car's controller.
    static void SetCarPerformance();
    // The values SetCarPerformance writes into the controller, from the working values and levels;
    // also sets maxNosTank.
    static PlayerCarPerformance ComputeCarPerformance();
    // 1 starts from the stock record, otherwise from the working values already set; then part levels,
    // the stat bars and the car facts of the stock record.
    static void GetNormalizedPerformanceValues(int getRealStockValues);
    // "FWD", "RWD" or "AWD" by currentTransmissionLevel.
    static std::string defaultDrivelineTransmission();

    // ---- Car assembly (TheManagerCarBuild.cpp, TheManagerPlayerCar.cpp) ------------------------------
    // The drivable player car at the transform's position, turned to its rotation at the end: the
    // stored configuration, the chase-camera rig, the car asset, its body parts and wheels in gameplay
    // mode and its performance. A car whose asset is missing is not built at all (logged).
    static void CreateCarForGamePlay(engine::Transform* carPrefabPosition);
    // The rig "VPKCamera" at its own placement; vpk_camera = its chase camera.
    static void InstantiateVpkCamera();
    // The car asset at the position, unrotated, wired to the camera, lights, sound and particles; false
    // (logged) when the asset is missing.
    static bool InstantiateCarPrefab(engine::Transform* carPosition);
    // The hub's display car at the transform's position: GetCurrentCarValues(getCar), the menu-car
    // asset "CarPartsSimple/" + ID + "_PartsSimple", then its body parts and wheels in menu mode.
    static void CreateCarForMenu(engine::Transform* carPartsPosition, int getCar);
    // Instantiates the menu-car asset; false (logged) when it is missing or has no PartKeeperSimple.
    static bool InstantiateCarPartsSimple(engine::Transform* simplePartPosition);
    // Places body parts, wheels and (gameplay mode, menu 0) lights and effects on the car built last.
    // A missing part is logged and replaced by its stock variant "000" where there is one; the build
    // goes on, so wheels and performance are always applied.
    static void InstantiateBodyParts(int menu);
    // Wheel scale of a tyre-size ID: "010" 1.24 ... "070" 0.75; 1 for any other.
    static float CurrentRimSize(const std::string& tireSizeID);
    // Steps of InstantiateBodyParts.
    static void PlaceWheels(bool highDetail);
    static void AttachGameplayEffects();
    static void ApplyWheelsToPlayerCar(engine::Vec3 wideBodyOffset, int graphicsLevel);
    static void ApplyBodyToPlayerCar();

    // ---- Player-car operations of free roam (TheManagerCarBuild.cpp) --------------------------------
    // The player car's chassis object (the controller's), where effects that follow the body go;
    // nullptr without a built car.
    static engine::Transform* PlayerCarChassis();
    // Fills the player car's nitrous to maxNosTank. Without a built car: a warning, nothing else.
    static void RefillNOSTank();
    // Asks the player car's controller to repair the body. Without a built car: a warning.
    static void RepairCarBody();

    // Particle systems of the nitrous light effects, one per brake-light flare.
    static inline std::vector<Ref<engine::ParticleSystem>> nosLights;
    // Set at the end of the first complete build of the app run; never cleared.
    static inline bool carInstantiated = false;

private:
    // IncreaseBlur's routine on the effect's blurSize field. Kept out of the template: clang 14 cannot
    // build a coroutine template's instances under its function sanitizer.
    static engine::Routine RaiseBlur(float blurSize, float time, Ref<engine::Component> effect, float* field);
};
