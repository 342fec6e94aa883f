// The stored configuration of the current car, loaded into TheManager.
#include <string>

#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "core/StockCarProperties.h"
#include "core/TheManager.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"

using engine::Prefs;

// The record is a component of the loaded prefab, and holder receives that prefab. The caller must
// keep holder for as long as it uses the returned pointer, and must expect null when there is no
// record.
const StockCarProperties* TheManager::LoadStockRecord(const std::string& carId,
                                                      std::shared_ptr<engine::Prefab>& holder) {
    const std::string path = "CarStocks/" + carId + "_PartsStock";
    return engine::AssetStore::LoadComponent<StockCarProperties>(path, &holder);
}

// Loads the player name, then the car, then everything stored under the car's key prefix, and last
// the values derived from it. Other builders rely on these members, so this call has to precede
// them. A missing stock record does not stop the load.
void TheManager::GetCurrentCarValues(int getCarValues) {
    currentPlayerName = Prefs::GetString(Keys::kCurrentPlayerName);
    // With any other value the caller chooses the car by setting currentCarID and currentCarNo
    // beforehand.
    if (getCarValues == 1) {
        currentCarID = Prefs::GetString(CareerKey(currentPlayerName, Keys::kCurrentCarID));
        currentCarNo = Prefs::GetString(CareerKey(currentPlayerName, Keys::kCurrentCarNo));
    }
    // The car prefix is set before anything can fail, so that no reader goes on with the previous
    // car's keys.
    currentCar = currentPlayerName + currentCarID + currentCarNo;

    // Declared at method level so that the prefab outlives the last read through stock further
    // down.
    std::shared_ptr<engine::Prefab> holder;
    const StockCarProperties* stock = LoadStockRecord(currentCarID, holder);
    if (!stock) {
        engine::Log::Error("GetCurrentCarValues: car " + currentCar +
                           " has no stock record; its stock levels and price level are taken as 0");
    }
    currentCarLevel = stock ? stock->requiredLevel : 0;

    // Both helpers read currentCar at the moment of the call, so they may be used only after the
    // prefix is set.
    auto carString = [](const char* name) { return Prefs::GetString(CarKey(currentCar, name)); };
    auto carInt = [](const char* name) { return Prefs::GetInt(CarKey(currentCar, name)); };

    // The stored number is the extra over a base of 1: a stored 0.25 gives 1.25, and 0 gives the
    // plain 1.0.
    currentOffroadAbility = Prefs::GetFloat(CarKey(currentCar, Keys::kCurrentExtraOffroad)) + 1.0f;

    // These strings are used as parts of asset paths. PlaceWheels, for example, takes the rim type
    // as the folder and the rim ID as the prefab name.
    currentRimType = carString(Keys::kCurrentRimType);
    currentRimID = carString(Keys::kCurrentRimID);
    currentTireSizeID = carString(Keys::kCurrentTireSizeID);
    currentTireType = carString(Keys::kCurrentTireType);
    currentHoodID = carString(Keys::kCurrentHoodID);
    currentBackBumperID = carString(Keys::kCurrentBackBumperID);
    currentFrontBumperID = carString(Keys::kCurrentFrontBumperID);
    currentSidePanelID = carString(Keys::kCurrentSidePanelID);
    currentWideBodyID = carString(Keys::kCurrentWideBodyID);
    currentRoofScoopID = carString(Keys::kCurrentRoofScoopID);
    currentSpoilerID = carString(Keys::kCurrentSpoilerID);
    currentVinylID = carString(Keys::kCurrentVinylName);
    currentVinylType = carString(Keys::kCurrentVinylType);
    currentFrontWindowStickerID = carString(Keys::kCurrentFrontWindowStickerID);
    currentBackWindowStickerID = carString(Keys::kCurrentBackWindowStickerID);
    currentSideWindowStickerID = carString(Keys::kCurrentSideWindowStickerID);
    currentFrontWindowStickerType = carString(Keys::kCurrentFrontWindowStickerType);
    currentBackWindowStickerType = carString(Keys::kCurrentBackWindowStickerType);
    currentSideWindowStickerType = carString(Keys::kCurrentSideWindowStickerType);
    currentTireSideID = carString(Keys::kCurrentTireSideID);

    // Levels are stored as totals that include what the car had from stock; the difference is
    // worked out below.
    currentEngineLevel = carInt(Keys::kCurrentEngineLevel);
    currentTransmissionLevel = carInt(Keys::kCurrentTransmissionLevel);
    currentGearLevel = carInt(Keys::kCurrentGearLevel);
    currentNOSLevel = carInt(Keys::kCurrentNOSLevel);
    currentTurboLevel = carInt(Keys::kCurrentTurboLevel);
    currentSuperchargerLevel = carInt(Keys::kCurrentSuperchargerLevel);
    currentSteeringLevel = carInt(Keys::kCurrentSteeringLevel);
    currentTireLevel = carInt(Keys::kCurrentTireLevel);
    currentSuspensionLevel = carInt(Keys::kCurrentSuspensionLevel);
    currentBrakeLevel = carInt(Keys::kCurrentBrakeLevel);
    currentECULevel = carInt(Keys::kCurrentECULevel);

    // Without a stock record each stock level is 0, so the adjusted levels below equal the current
    // ones.
    stockEngineLevel = stock ? stock->stockEngineLevel : 0;
    stockTransmissionLevel = stock ? stock->stockTransmissionLevel : 0;
    stockGearLevel = stock ? stock->stockGearboxLevel : 0;
    stockNOSLevel = stock ? stock->stockNosLevel : 0;
    stockTurboLevel = stock ? stock->stockTurbochargerLevel : 0;
    stockSuperchargerLevel = stock ? stock->stockSuperchargerLevel : 0;
    stockSteeringLevel = stock ? stock->stockSteeringLevel : 0;
    stockTireLevel = stock ? stock->stockTireLevel : 0;
    stockSuspensionLevel = stock ? stock->stockSuspensionLevel : 0;
    stockBrakeLevel = stock ? stock->stockBrakeLevel : 0;
    stockECULevel = stock ? stock->stockECULevel : 0;

    // Taken as stored; it has no stock level to be compared with.
    electricLevel = carInt(Keys::kElectricLevel);

    // The adjusted level is the gain over stock: current 5 with stock 2 gives 3. It is not
    // clamped, so a stored level below stock gives a negative number. Both operands must already
    // be loaded for this car.
    adjustedEngineLevel = currentEngineLevel - stockEngineLevel;
    adjustedTransmissionLevel = currentTransmissionLevel - stockTransmissionLevel;
    adjustedGearLevel = currentGearLevel - stockGearLevel;
    adjustedNOSLevel = currentNOSLevel - stockNOSLevel;
    adjustedTurboLevel = currentTurboLevel - stockTurboLevel;
    adjustedSuperchargerLevel = currentSuperchargerLevel - stockSuperchargerLevel;
    adjustedSteeringLevel = currentSteeringLevel - stockSteeringLevel;
    adjustedTireLevel = currentTireLevel - stockTireLevel;
    adjustedSuspensionLevel = currentSuspensionLevel - stockSuspensionLevel;

    // These two calls come last, when the key prefix and the part IDs are already those of the new
    // car.
    LoadSharedMaterials();
    SetPartColors();
}
