#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "racing/ai/track/TrackArrays.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
class ZUVONavigateTWaypoints;
class ZUVOWPManager;

// The AI driver and race state of one car. What is here is what the track, the navigator, the race-line
// display, the standings and the vehicle bridge use of it: the race position value, the lap clock and
// counters, the corner-speed cache, the pit and flag state, the car's measures, the parameters an
// external vehicle-physics package hands over, and the race events. The driving itself (steering,
// throttle, brakes, opponents, pits, recovery) builds on these fields.
class ZUVOCarControllerAI : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarControllerAI, engine::Component)

public:
    ZUVOCarControllerAI();

    int pitNumber = 5;
    std::string driverName = "Player";
    float LOOKAHEAD_FACTOR = 0.33f;                           // speed-dependent part of the look-ahead
    float CorneringSpeedFactor = 0.85f;                       // scale of the cornering friction
    engine::Ref<engine::Transform> currentWaypointTransform;  // marker on the current steering target
    float myDistance = 0.0f;      // m along the track, negative (compared with the opponents')
    std::vector<float> maxSpeed;  // corner-speed cache, m/s per racing-line point
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<ZUVONavigateTWaypoints> navigateToWaypoints;
    FloatArray kFriction;  // [0] lateral, [1] longitudinal friction coefficient
    int Lap = 1;
    float Position = 0.0f;      // race position value: lower is further ahead
    float maxSteerLock = 0.0f;  // degrees
    engine::Ref<ZUVOWPManager> waypointscharged;
    float CA = 0.0f;                                // downforce coefficient
    float gravity = 9.81f;                          // m/s², positive: the physics gravity when created
    float h = 0.2f;                                 // ground-effect factor
    float cl = 0.3f;                                // lift coefficient sum of the wings
    float wingca = 0.0f;                            // lift coefficient of the rear wing
    float mu = 0.0f;                                // cornering friction coefficient
    float CW = 0.0f;                                // longitudinal drag coefficient
    engine::Ref<engine::SceneObject> center;        // "Center", at the centre of the car's bounds
    engine::Ref<engine::SceneObject> wheelsCenter;  // "FrontZUVOWheelsCenter"
    float carDepth = 0.0f, carWidth = 0.0f, carHeight = 0.0f;  // m
    float overtakeOffsetX = 0.0f, overtakeOffsetX1 = 0.0f, overtakeOffsetX2 = 0.0f,
          overtakeOffsetX3 = 0.0f;  // m
    int myPit = 0;                  // pit-line index of this car's pit box
    float startTime = 0.0f;         // s, start of the running lap
    float ellapsedTime = 0.0f;      // s, last completed lap
    float totalTime = 0.0f;         // s, sum of completed laps
    bool endRace = false;           // finished or out
    float fastestLapTime = 0.0f;    // s, 0 for none yet
    bool yellowFlag = false;        // speed restriction in force
    int firstWaypointSpdRest = 0, lastWaypointSpdRest = 0;
    float spdLimit = 0.0f;  // m/s under the restriction
    bool driveThroughPits = false;
    bool wrongWay = false;
    bool tireSlipAngle = false;
    float tyreWear = 0.0f;
    int racePosition = 0;  // 1 = leader
    bool rollingStart = true;
    float raceStartTime = 0.0f;  // s
    int currentCheckPoint = 0;
    bool alreadyPit = false;
    float lookAheadDistance = 0.0f;  // m
    float LookAheadConst = 10.0f;    // m
    bool isExternalCarPhysics = false;
    float respawnHeight = 0.5f;                 // m
    float respawnOutOfLimitMaxDistance = 0.0f;  // m outside a limit that respawns the car; 0 = off
    bool isPlayer = false;
    float halfCarWidth = 0.0f, halfCarDepth = 0.0f;

    // Race events, raised only when someone listens.
    engine::Event<> onRaceStart, onLapCompleted, onRaceEnd, onRespawn, onUnstuck, onUnStucked,
        onPositionChanged;
    engine::Event<int> onLapCompletedValue;
    engine::Event<bool> onWrongWay;

    // Accessors.
    float GetPosition() const { return Position; }
    void SetPosition(float value) { Position = value; }
    int GetMyPit() const { return myPit; }
    void SetLap(int value) { Lap = value; }
    // The lap, capped at the race's total laps.
    int GetLap() const;
    bool GetEndRace() const { return endRace; }
    void SetEndRace(bool value) { endRace = value; }
    float GetCarDepth() const { return carDepth; }
    float GetCarWidth() const { return carWidth; }
    bool GetWrongWay() const { return wrongWay; }
    // The car centre, or nothing before the car has been measured.
    engine::Transform* GetCenter() const;
    ZUVONavigateTWaypoints* GetNavigateTWaypoints() const { return navigateToWaypoints.Get(); }
    // maxSpeed[i] in m/s (the largest float for an index outside the cache).
    float GetMaxSpeedEspec(int i) const;
    void ResetOvertakeOffsets();
    std::string GetCarName() const;

    // Lap clock.
    float TimerStart();
    // Ends the running lap: ellapsedTime = now - startTime.
    float getEllapsedTime();
    float GetEllapsedTime() const { return ellapsedTime; }
    float GetTotalTime() const { return totalTime; }
    void SetTotalTime(float value) { totalTime = value; }
    void SetStartTime(float value) { startTime = raceStartTime = value; }
    float GetStartTime() const { return startTime; }
    float GetFastestLapTime() const { return fastestLapTime; }

    // Event triggers.
    void TriggerOnLapCompleted();
    void TriggerOnPositionChanged();
    void TriggerOnWrongWayEvent(bool wWay);

    // Parameters handed over by the bridge to an external vehicle-physics package.
    void SetFrictionExtaernalPhysics(FloatArray friction) { kFriction = std::move(friction); }
    void SetHFactorExternalPhysics(float value) { h = value; }
    void SetClFactorExternalPhysics(float value) { cl = value; }
    void SetWingaFactorExternalPhysics(float value) { wingca = value; }
    void SetMaxSteerLockExternalPhysics(float value) { maxSteerLock = value; }
    float GetMaxSteerLockExternalPhysics() const { return maxSteerLock; }
    void SetCWFactorExternalPhysics(float value) { CW = value; }
    void SetTireSlipAngleExternalPhysics(bool value) { tireSlipAngle = value; }
    void SetTyreWearExternalPhysics(float value) { tyreWear = value; }
    void SetGravity(float value) { gravity = value; }

    // Creates "FrontZUVOWheelsCenter" at the centre of the render bounds of the front wheels, measured
    // with the car at the origin without rotation. No wheels: nothing.
    void ZUVOWheelsCenter(const std::vector<engine::Transform*>& frontWheels);
};
