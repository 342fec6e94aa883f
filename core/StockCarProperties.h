#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

// The stock record of one car model, on the asset "CarStocks/" + ID + "_PartsStock" (which is also a
// display car with a PartKeeperSimple): price, league, factory parts and colours, stock performance.
// Pure data; the car shop, the tuning shop and the car build read it.
class StockCarProperties : public engine::Component {
    KESTREL_COMPONENT(StockCarProperties, engine::Component)

public:
    std::string carID;               // three-digit model ID, e.g. "080"
    int requiredLevel = 0;           // event level from which the model is sold; also its price level
    int price = 0;                   // cash
    engine::Color stockColor{1.0f};  // factory paint of every paintable body part
    engine::Color stockRimColor{1.0f};
    std::string stockTireSizeID;        // "010".."070"
    std::string stockTireType;          // folder under "Wheels/Tires/"
    std::string stockRimID;             // a bought car's rim family is "Stock"
    float stockTorque = 0.0f;           // engine torque before any part level
    float stockTopSpeed = 0.0f;         // before any part level
    float stockHandling = 0.0f;         // steering assist, 0..1
    std::string stockTransmissionType;  // showroom driveline label
    float stockGearDelay = 0.0f;        // s
    // Showroom stat bars, 0..1 (the showroom writes its own instances).
    float stockAccelerationMenu = 0.0f, stockTopSpeedMenu = 0.0f, stockHandlingMenu = 0.0f,
          stockNitroMenu = 0.0f, stockAerodynamicMenu = 0.0f, stockOffroadMenu = 0.0f, stockFuelMenu = 0.0f;
    int electricLevel = 0;  // 2 doubles the top speed
    // Factory levels 0..5 of the performance parts.
    int stockEngineLevel = 0, stockTransmissionLevel = 0, stockGearboxLevel = 0, stockNosLevel = 0,
        stockTurbochargerLevel = 0, stockSuperchargerLevel = 0, stockSteeringLevel = 0, stockTireLevel = 0,
        stockSuspensionLevel = 0, stockAerodynamicLevel = 0, stockBrakeLevel = 0, stockECULevel = 0,
        stockFuelTankLevel = 0;
    float stockRimMetallic = 0.0f;
    float stockRimSoftness = 0.0f;
    engine::Color stockWindowColor{0.0f, 0.0f, 0.0f, 0.5f};
    std::string stockBuildType;
    float stockCamber = 0.0f;
    float stockSuspensionHeight = 0.0f;
    float stockCarAttraction = 0.0f;         // percent
    float stockLevelPointMultiplier = 0.0f;  // factor
    engine::Color stockFrontLightColor{1.0f};
    engine::Color stockRearLightColor{1.0f, 0.0f, 0.0f, 1.0f};
    float stockCarViewDistance = 0.0f;  // m, base chase-camera distance
    engine::Color stockCaliperColor{1.0f};
    float stockOffroadAbility = 0.0f;
    float aerodynamicMultiplier = 0.0f;
    std::string carType;   // body-type label
    std::string fuelType;  // fuel label
    std::string weight;    // tonnes, as decimal text ("1.35")
};
