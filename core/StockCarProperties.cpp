/*
 * Registers the stock record's fields by name; there is no logic here, and the defaults are the
 * initialisers in the class.
 */
#include "core/StockCarProperties.h"

KESTREL_REGISTER(StockCarProperties) {
    // The list covers every data field the class declares, so a new field has to be added in both
    // places. weight is registered as text in tonnes, whereas TheManager::currentWeight is a
    // number in kg, so the two cannot be assigned directly.
    KESTREL_FIELDS(StockCarProperties, carID, requiredLevel, price, stockColor, stockRimColor,
                   stockTireSizeID, stockTireType, stockRimID, stockTorque, stockTopSpeed, stockHandling,
                   stockTransmissionType, stockGearDelay, stockAccelerationMenu, stockTopSpeedMenu,
                   stockHandlingMenu, stockNitroMenu, stockAerodynamicMenu, stockOffroadMenu, stockFuelMenu,
                   electricLevel, stockEngineLevel, stockTransmissionLevel, stockGearboxLevel, stockNosLevel,
                   stockTurbochargerLevel, stockSuperchargerLevel, stockSteeringLevel, stockTireLevel,
                   stockSuspensionLevel, stockAerodynamicLevel, stockBrakeLevel, stockECULevel,
                   stockFuelTankLevel, stockRimMetallic, stockRimSoftness, stockWindowColor, stockBuildType,
                   stockCamber, stockSuspensionHeight, stockCarAttraction, stockLevelPointMultiplier,
                   stockFrontLightColor, stockRearLightColor, stockCarViewDistance, stockCaliperColor,
                   stockOffroadAbility, aerodynamicMultiplier, carType, fuelType, weight);
}
