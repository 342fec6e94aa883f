#pragma once

// What the performance model writes into the player car's vehicle-physics controller, by role. The
// values are final: the controller's own scaling (torque / 1.2, speed / 1.3, electric doubling, brake
// base 2000) is already applied.
struct PlayerCarPerformance {
    enum class DriveWheels { Unchanged, Front, Rear, All };

    float engineTorque = 0.0f;         // controller units
    float maxSpeed = 0.0f;             // km/h
    float steerHelperStrength = 0.0f;  // steering assist (linear-velocity strength), 0..1
    float gearShiftingDelay = 0.0f;    // s
    float turboMultiplier = 0.0f;
    float brakeTorque = 0.0f;
    DriveWheels driveWheels = DriveWheels::Unchanged;
    bool switchNosOn = false;    // never switches it off
    bool switchTurboOn = false;  // the same
    bool setNosConsumption = false;
    float nosConsumption = 0.0f;
    bool setMaxEnginePitch = false;  // only when the car keeper asks for it and has the level's pitch
    float maxEnginePitch = 0.0f;
    float maxEngineVolume = 0.0f;  // 0..1
    float extraNos = 0.0f;         // NOSButton::extraNos
};
