#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "racing/ai/track/TrackArrays.h"

namespace engine {
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace engine
class ZUVOCarControllInput;
class ZUVODrivetrain;
class ZUVONavigateTWaypoints;
class ZUVOStatistics;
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
    engine::Ref<ZUVOCarControllInput> carInputs;
    engine::Ref<ZUVODrivetrain> drivetrain;  // none on external vehicle physics
    engine::Ref<engine::Rigidbody> myBody;
    engine::Ref<ZUVOStatistics> stats;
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
    bool respawn = true;      // flipped-car detection is on
    bool respawnAtWP = true;  // respawn at the waypoint the car is at

    // Race events, raised only when someone listens.
    engine::Event<> onRaceStart, onLapCompleted, onRaceEnd, onRespawn, onUnstuck, onUnStucked,
        onPositionChanged;
    engine::Event<int> onLapCompletedValue;
    engine::Event<bool> onWrongWay;

    // Creation: finds the car's parts and the track, creates the steering-target marker and sizes the
    // corner-speed cache. First frame: measures the car and puts its navigator on the nearest point.
    void Awake() override;
    void Start() override;
    // The part of the control step the track relies on: the look-ahead for the coming step.
    void FixedUpdate() override;
    void OnDestroy() override;
    // Restart for a new race on the same car.
    void Initialize();
    // Measures the body bounds and creates the "Center" object.
    void carSize();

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
    ZUVOCarControllInput* GetCarInputs() const { return carInputs.Get(); }
    int GetCurrentWaypointS() const;
    int GetCurrentWaypoint() const;
    // The share of the lap covered by the progress cursor, 0..1.
    float GetLapCompletionPercentage() const;
    float GetCarSpeed() const;  // m/s
    float GetTopSpeed() const;  // km/h
    // maxSpeed[i] in m/s (the largest float for an index outside the cache).
    float GetMaxSpeedEspec(int i) const;
    void ResetOvertakeOffsets();
    // The allowed speed at point i of a line (m/s): the crest limit where one is marked, else the corner
    // limit for the radius on a flat road, or banked by the bank angles (degrees; the point's own roll
    // where the array has no entry). The largest float means no limit.
    float GetMaxSpeed(int i, float radius, const TransformList& line) const;
    float GetMaxSpeed(int i, float radius, const TransformList& line, const FloatArray& bankAngles) const;
    // The look-ahead distance for the car's speed, m.
    float GetLookahead() const;
    // Respawns the car at its progress point; raises onRespawn whether or not it was moved.
    bool FlipCar();
    bool CheckFlipCar();
    // The index of the nearest point of a line (the first of equals; 0 for an empty line).
    int getNearestWayppoint(const TransformList& line) const;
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

private:
    float SpeedLimit(int i, float radius, const TransformList& line, const FloatArray* bankAngles,
                     bool banked) const;
};
