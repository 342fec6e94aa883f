#pragma once

#include <array>
#include <string>
#include <string_view>

// The saved-state key scheme. Every key is a plain concatenation with no separator:
//   global       name
//   career       nickname + name
//   car          nickname + model ID + car number + name   (the first three are TheManager::currentCar)
//   car model    nickname + model ID + name
//   challenge    nickname + event level + type + number [+ name]
//   legacy car   model ID + car number + name               (older saves only)
// Event levels and package levels are written in decimal with no leading zeros; IDs and numbers are
// used exactly as stored. A key built from an empty nickname is the bare name. Every reader and writer
// of the store builds its keys here, so that two places can never disagree on a spelling.

// P + name.
std::string CareerKey(std::string_view player, std::string_view name);
// C + name, with C = nickname + model ID + car number (TheManager::currentCar).
std::string CarKey(std::string_view car, std::string_view name);
// P + ID + No + name.
std::string CarKey(std::string_view player, std::string_view carId, std::string_view carNo,
                   std::string_view name);
// P + ID + name.
std::string CarModelKey(std::string_view player, std::string_view carId, std::string_view name);
// P + L + T + N, optionally + name (speed cameras use T = "SpeedCamera").
std::string ChallengeKey(std::string_view player, int eventLevel, std::string_view type,
                         std::string_view number, std::string_view name = {});
// P + item type + item ID; diamonds use the item type Keys::kDiamondCollected.
std::string CollectibleKey(std::string_view player, std::string_view itemType, std::string_view itemId);
// P + C + item name + package level + "Unlocked" (the nickname occurs twice, C carries it already).
std::string PerformanceUnlockKey(std::string_view player, std::string_view car, std::string_view itemName,
                                 int packageLevel);
// ID + No + name: the per-car keys of older saves, which had no nickname.
std::string LegacyCarKey(std::string_view carId, std::string_view carNo, std::string_view name);
// P + C + name: the per-car statistics (the nickname occurs twice).
std::string CarStatisticsKey(std::string_view player, std::string_view car, std::string_view name);
// P + L + name: per-league keys such as Keys::kSetBets.
std::string LeagueKey(std::string_view player, int eventLevel, std::string_view name);

// The names that complete the keys above. Kinds: int, float, string; "colour" and "string array"
// are strings in the PrefsCodec encoding.
struct Keys {
    // Global keys.
    static constexpr const char* kCurrentPlayerName = "CurrentPlayerName";              // string
    static constexpr const char* kPlayerNames = "PlayerNames";                          // string array
    static constexpr const char* kGameStatus = "GameStatus";                            // int 0..3
    static constexpr const char* kLoadedBefore = "LoadedBefore";                        // int
    static constexpr const char* kCurrentInstalledVersion = "CurrentInstalledVersion";  // int
    static constexpr const char* kCurrentGraphicsLevel = "CurrentGraphicsLevel";        // int 0..2
    static constexpr const char* kDeniedPermission = "DeniedPermission";                // int

    // Career keys.
    static constexpr const char* kCareerStatus = "CareerStatus";                        // int
    static constexpr const char* kCash = "Cash";                                        // int
    static constexpr const char* kDiamond = "Diamond";                                  // int
    static constexpr const char* kCup = "Cup";                                          // int
    static constexpr const char* kLevelPoint = "LevelPoint";                            // int
    static constexpr const char* kCurrentLevel = "CurrentLevel";                        // int
    static constexpr const char* kCurrentEventLevel = "CurrentEventLevel";              // int 0..10
    static constexpr const char* kCurrentEventLevelVisual = "CurrentEventLevelVisual";  // int
    static constexpr const char* kSP = "SP";                                            // int
    static constexpr const char* kDriveKM = "DriveKM";                                  // float, km
    static constexpr const char* kTotalWin = "TotalWin";                                // int
    static constexpr const char* kTotalLose = "TotalLose";                              // int
    static constexpr const char* kDistanceUnit = "DistanceUnit";  // string "KM" / "Mile"
    static constexpr const char* kAudioVolume = "AudioVolume";    // float 0..1
    static constexpr const char* kCarViewDistanceMultiplier = "CarViewDistanceMultiplier";  // float
    static constexpr const char* kCurrentControllerType = "CurrentControllerType";          // int 0..2
    static constexpr const char* kCurrentGearShiftingType = "CurrentGearShiftingType";      // int, 1 manual
    static constexpr const char* kArrowSensitivity = "ArrowSensitivity";                    // float
    static constexpr const char* kSteeringWheelSensitivity = "SteeringWheelSensitivity";    // float
    static constexpr const char* kTiltSensitivity = "TiltSensitivity";                      // float
    static constexpr const char* kGuiSizeMultiplier = "GuiSizeMultiplier";                  // float
    static constexpr const char* kCurrentCarID = "CurrentCarID";                            // string
    static constexpr const char* kCurrentCarNo = "CurrentCarNo";                            // string
    static constexpr const char* kMyCarsID = "MyCarsID";                                    // string array
    static constexpr const char* kMyCarsNo = "MyCarsNo";                                    // string array
    static constexpr const char* kFreeroamOpenedCount = "FreeroamOpenedCount";              // int
    static constexpr const char* kMainGarageOpenedNew = "MainGarageOpenedNew";              // int
    static constexpr const char* kClickedMap = "ClickedMap";                                // int
    static constexpr const char* kPreviousOpenedHour = "PreviousOpenedHour";                // int 0..23
    static constexpr const char* kPreviousOpenedDay = "PreviousOpenedDay";                  // int 1..366
    static constexpr const char* kPreviousLevel = "PreviousLevel";                          // int
    static constexpr const char* kTuningShopOpenedCount = "TuningShopOpenedCount";          // int

    // Car-model keys.
    static constexpr const char* kPurchased = "Purchased";  // int
    static constexpr const char* kUnlocked = "Unlocked";    // int

    // Car keys: body parts and wheels (strings; "000" is the stock part).
    static constexpr const char* kCurrentBackBumperID = "CurrentBackBumperID";
    static constexpr const char* kCurrentFrontBumperID = "CurrentFrontBumperID";
    static constexpr const char* kCurrentHoodID = "CurrentHoodID";
    static constexpr const char* kCurrentSidePanelID = "CurrentSidePanelID";
    static constexpr const char* kCurrentWideBodyID = "CurrentWideBodyID";
    static constexpr const char* kCurrentSpoilerID = "CurrentSpoilerID";
    static constexpr const char* kCurrentRoofScoopID = "CurrentRoofScoopID";
    static constexpr const char* kCurrentLedID = "CurrentLedID";
    static constexpr const char* kCurrentBarID = "CurrentBarID";
    static constexpr const char* kCurrentRimType = "CurrentRimType";
    static constexpr const char* kCurrentRimID = "CurrentRimID";
    static constexpr const char* kCurrentTireSizeID = "CurrentTireSizeID";
    static constexpr const char* kCurrentTireType = "CurrentTireType";
    static constexpr const char* kCurrentTireSideID = "CurrentTireSideID";
    static constexpr const char* kCurrentVinylType = "CurrentVinylType";
    static constexpr const char* kCurrentVinylName = "CurrentVinylName";
    static constexpr const char* kCurrentBuildType = "CurrentBuildType";
    // Window stickers (strings).
    static constexpr const char* kCurrentFrontWindowStickerID = "CurrentFrontWindowStickerID";
    static constexpr const char* kCurrentRearWindowStickerID = "CurrentRearWindowStickerID";
    static constexpr const char* kCurrentSideWindowStickerID = "CurrentSideWindowStickerID";
    static constexpr const char* kCurrentBackWindowStickerID = "CurrentBackWindowStickerID";
    static constexpr const char* kCurrentFrontWindowStickerType = "CurrentFrontWindowStickerType";
    static constexpr const char* kCurrentBackWindowStickerType = "CurrentBackWindowStickerType";
    static constexpr const char* kCurrentSideWindowStickerType = "CurrentSideWindowStickerType";
    static constexpr const char* kCurrentFrontWindowSticker = "CurrentFrontWindowSticker";
    static constexpr const char* kCurrentRearWindowSticker = "CurrentRearWindowSticker";
    static constexpr const char* kCurrentSideWindowSticker = "CurrentSideWindowSticker";

    // Car keys: performance levels (ints 0..5) and the model's stock levels.
    static constexpr const char* kElectricLevel = "ElectricLevel";
    static constexpr const char* kCurrentEngineLevel = "CurrentEngineLevel";
    static constexpr const char* kCurrentTransmissionLevel = "CurrentTransmissionLevel";
    static constexpr const char* kCurrentGearLevel = "CurrentGearLevel";
    static constexpr const char* kCurrentNOSLevel = "CurrentNOSLevel";
    static constexpr const char* kCurrentTurboLevel = "CurrentTurboLevel";
    static constexpr const char* kCurrentSuperchargerLevel = "CurrentSuperchargerLevel";
    static constexpr const char* kCurrentSteeringLevel = "CurrentSteeringLevel";
    static constexpr const char* kCurrentTireLevel = "CurrentTireLevel";
    static constexpr const char* kCurrentSuspensionLevel = "CurrentSuspensionLevel";
    static constexpr const char* kCurrentBrakeLevel = "CurrentBrakeLevel";
    static constexpr const char* kCurrentECULevel = "CurrentECULevel";
    static constexpr const char* kCurrentFuelTankLevel = "CurrentFuelTankLevel";
    static constexpr const char* kStockEngineLevel = "StockEngineLevel";
    static constexpr const char* kStockTransmissionLevel = "StockTransmissionLevel";
    static constexpr const char* kStockGearLevel = "StockGearLevel";
    static constexpr const char* kStockNOSLevel = "StockNOSLevel";
    static constexpr const char* kStockTurboLevel = "StockTurboLevel";
    static constexpr const char* kStockSuperchargerLevel = "StockSuperchargerLevel";
    static constexpr const char* kStockSteeringLevel = "StockSteeringLevel";
    static constexpr const char* kStockTireLevel = "StockTireLevel";
    static constexpr const char* kStockSuspensionLevel = "StockSuspensionLevel";
    static constexpr const char* kStockBrakeLevel = "StockBrakeLevel";
    static constexpr const char* kStockECULevel = "StockECULevel";
    static constexpr const char* kStockFuelTankLevel = "StockFuelTankLevel";

    // Car keys: stock performance and model values (floats).
    static constexpr const char* kStockTorque = "StockTorque";
    static constexpr const char* kStockTopSpeed = "StockTopSpeed";
    static constexpr const char* kStockHandling = "StockHandling";
    static constexpr const char* kStockGearDelay = "StockGearDelay";
    static constexpr const char* kCurrentWeight = "CurrentWeight";
    static constexpr const char* kCurrentWideBodyWidth = "CurrentWideBodyWidth";
    static constexpr const char* kCurrentFuelTank = "CurrentFuelTank";
    static constexpr const char* kCurrentPrestige = "CurrentPrestige";
    static constexpr const char* kCurrentSuspensionHeight = "CurrentSuspensionHeight";
    static constexpr const char* kCurrentCamber = "CurrentCamber";
    static constexpr const char* kCurrentCarAttraction = "CurrentCarAttraction";            // percent
    static constexpr const char* kCurrentCarPointMultiplier = "CurrentCarPointMultiplier";  // factor
    static constexpr const char* kStockCarViewDistance = "StockCarViewDistance";            // m
    static constexpr const char* kCurrentExtraOffroad = "CurrentExtraOffroad";

    // Car keys: LEDs (colour, int 1 = on) and window tints (colours).
    static constexpr const char* kCurrentCarLedColor = "CurrentCarLedColor";
    static constexpr const char* kCarLedEnabled = "CarLedEnabled";
    static constexpr const char* kCurrentFrontWindowColor = "CurrentFrontWindowColor";
    static constexpr const char* kCurrentRearWindowColor = "CurrentRearWindowColor";
    static constexpr const char* kCurrentSideWindowColor = "CurrentSideWindowColor";
    static constexpr const char* kCurrentBackWindowColor = "CurrentBackWindowColor";

    // The paintable parts of a car: "Current" + part + "Color" (colour), + "Softness" and + "Metallic"
    // (floats) are its finish. Use PaintKeyName to build those names.
    static constexpr std::array<const char*, 13> kPaintParts = {
        "RearBumper", "FrontBumper", "SideSkirts", "WideBody",  "Doors",   "Hood", "Roof",
        "TrunkLid",   "Spoiler",     "HoodInlet",  "RoofScoop", "Caliper", "Rim"};
    static constexpr const char* kColor = "Color";
    static constexpr const char* kSoftness = "Softness";
    static constexpr const char* kMetallic = "Metallic";

    // The eleven performance parts, in the order of the menus: "Current" + part + "Level".
    static constexpr std::array<const char*, 11> kPerformanceParts = {
        "Engine",   "Transmission", "Gear",       "NOS",   "Turbo", "Supercharger",
        "Steering", "Tire",         "Suspension", "Brake", "ECU"};

    // Per-car statistics (floats, CarStatisticsKey).
    static constexpr const char* kCarSP = "CarSP";
    static constexpr const char* kCarDriveKM = "CarDriveKM";
    static constexpr const char* kDriftKM = "DriftKM";
    static constexpr const char* kJumpKM = "JumpKM";

    // Challenge and league keys.
    static constexpr const char* kCurrentCashBet = "CurrentCashBet";  // ChallengeKey + name, int
    static constexpr const char* kSetBets = "SetBets";                // LeagueKey, int
    static constexpr const char* kSpeedCamera = "SpeedCamera";        // challenge type of speed cameras
    static constexpr const char* kLowerSpeed = "LowerSpeed";          // ChallengeKey(.., kSpeedCamera, N, ..)

    // Collectibles (CollectibleKey item types).
    static constexpr const char* kCollectibleMap = "CollectibleMap";
    static constexpr const char* kDiamondCollected = "DiamondCollected";

    // Performance unlocks (PerformanceUnlockKey suffix).
    static constexpr const char* kUnlockedSuffix = "Unlocked";
};

// "Current" + part + finish, e.g. PaintKeyName("Hood", Keys::kColor) = "CurrentHoodColor".
std::string PaintKeyName(std::string_view part, std::string_view finish);
// "Current" + part + "Level", e.g. "CurrentEngineLevel"; with stock = true "Stock" + part + "Level".
std::string PerformanceLevelKeyName(std::string_view part, bool stock = false);
