#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "racing/ai/driver/ZUVOObstacle.h"
#include "racing/ai/track/TrackArrays.h"

namespace engine {
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace engine
namespace engine {
class BoxCollider;
class Collider;
struct Collision;
}  // namespace engine
class ZUVOCarControllInput;
class ZUVODrivetrain;
class ZUVOManager;
class ZUVONavigateTWaypoints;
class ZUVOWPManager;
class ZUVOWheel;
class ZUVOWing;

// The AI driver and race state of one car. What is here is what the track, the navigator, the race-line
// display, the standings and the vehicle bridge use of it: the race position value, the lap clock and
// counters, the corner-speed cache, the pit and flag state, the car's measures, the parameters an
// external vehicle-physics package hands over, and the race events. The driving itself (steering,
// throttle, brakes, opponents, pits, recovery) builds on these fields.
class ZUVOCarControllerAI : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarControllerAI, engine::Component)

public:
    // How the car picks a sub-track at a fork.
    enum class SubTrackChooseModes : int {
        Randomly = 0,
        Fastest = 1,
        Shortest = 2,
        Fastest_and_Shortest = 3,
        All = 4
    };

    ZUVOCarControllerAI();

    static inline engine::Ref<ZUVOCarControllerAI>
        followedCar;  // the car the camera follows; the race sets it

    int pitNumber = 5;
    std::string driverName = "Player";
    float AggressivenessOnBrake = 1.2f;  // braking-distance scale of the brake planner
    float speedSteeringFactor = 3.5f;
    float LOOKAHEAD_FACTOR = 0.33f;      // speed-dependent part of the look-ahead
    float CorneringSpeedFactor = 0.85f;  // scale of the cornering friction
    float maxDriftAngle = 0.00001f;
    float steeringDriftFactor = 0.5f;    // counter-steer weight of the drift angle
    float driftingThrotleFactor = 0.5f;  // s, time constant of the throttle cut while sliding
    float sideAvoidingFactor = 0.33f;    // weights of the lateral offsets in the aim point
    float collisionSideFactor = 0.33f;
    float overtakeFactor = 0.33f;
    float overtakeSpeedDiference = 1.0f;        // m/s over an opponent in the catch test
    float humanError = 0.05f;                   // amplitude of the throttle noise
    float overtakeOffsetIncrementMin = 0.005f;  // m per physics step
    float overtakeOffsetIncrementMax = 0.03f;   // m per physics step
    float shifFactor = 0.4f;                    // share of a gear's top speed below which to shift down
    float fuelTankCapacity = 75.0f;             // kg
    float tyrechangePorcentage = 0.5f;
    float fuelloadPorcentage = 0.5f;
    std::vector<engine::Ref<ZUVOWheel>> wheels;
    float FullAccelMaring = 2.0f;  // m/s
    engine::Ref<ZUVOWing> wing;
    float frontCollDist = 300.0f;                             // m
    float backCollDist = 50.0f;                               // m
    float sideMargin = 1.5f;                                  // m
    float heightMargin = 5.0f;                                // m
    float LENGTH_MARGIN = 2.0f;                               // m
    float SIDE_MARGIN = 1.0f;                                 // m
    engine::Ref<engine::Transform> currentWaypointTransform;  // marker on the current steering target
    float myDistance = 0.0f;      // m along the track, negative (compared with the opponents')
    std::vector<float> maxSpeed;  // corner-speed cache, m/s per racing-line point
    engine::Ref<engine::Transform> myTransform;
    float overtakeOffsetIncrement = 0.0f;  // m per physics step
    engine::Ref<ZUVONavigateTWaypoints> navigateToWaypoints;
    FloatArray kFriction;        // [0] lateral, [1] longitudinal friction coefficient
    float inputTorque = 0.0f;    // throttle target of the step, 0..1, or 2 for full
    bool Stucked = false;        // reversing out of a stuck position
    bool justUnstucked = false;  // standing still briefly after reversing
    float resetTime1 = 1.0f;     // s
    float resetTimer1 = 0.0f;    // s
    float angleSteer = 0.0f;
    float maxSpeedPit = 0.0f;  // m/s, pit-lane speed target
    int Lap = 1;
    float Position = 0.0f;      // race position value: lower is further ahead
    float maxSteerLock = 0.0f;  // degrees
    float mass = 0.0f;          // kg, fuel included
    engine::Ref<ZUVOWPManager> waypointscharged;
    int opponentsQty = 0;
    // Per-opponent flags, one byte each (not vector<bool>: the opponent checks read and write them
    // for every pair each physics step).
    std::vector<uint8_t> opponentInFront, opponentInRight, opponentInLeft, opponentColl, overTakeOP;
    std::vector<float> frontDistance, width, oppSpeed, sidedist, catchdist, lastOvertakeTime;
    bool opponentToOvertake = false;
    float currentSpeedSqr = 0.0f;  // m²/s²
    float d = 0.0f;                // drag-and-downforce term of the stopping distance, 1/m
    float c = 0.0f;                // braking deceleration, m/s²
    float driftAngle = 0.0f;       // degrees, heading to velocity
    std::vector<engine::Ref<ZUVOCarControllerAI>> OpponentsVar;
    engine::Ref<ZUVOCarControllInput> carInputs;
    engine::Ref<ZUVODrivetrain> drivetrain;  // none on external vehicle physics
    engine::Ref<engine::Rigidbody> myBody;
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
    float timerTyreChange = 0.0f;
    float startTime = 0.0f;           // s, start of the running lap
    float ellapsedTime = 0.0f;        // s, last completed lap
    float totalTime = 0.0f;           // s, sum of completed laps
    engine::Vec3 lastVelocity{0.0f};  // m/s, body velocity of the previous step
    engine::Vec2 totalGForce{0.0f};   // g, smoothed lateral and longitudinal acceleration
    bool justOnceTimeStart = false;   // the start has been handled
    bool endRace = false;             // finished or out
    float raceEndTime = 0.0f;         // s of game time when the car finished or went out
    bool overrideMaxSpeed = false;    // the pit-lane speed limit applies
    float brake = 0.0f, throttle = 0.0f, steering = 0.0f;  // outputs of the step
    bool OnTrack = true;                                   // between the track limits
    float resetTime = 1.0f;                                // s before a flipped car respawns
    float resetTimer = 0.0f;
    float fastestLapTime = 0.0f;  // s, 0 for none yet
    bool yellowFlag = false;      // speed restriction in force
    int firstWaypointSpdRest = 0, lastWaypointSpdRest = 0;
    float spdLimit = 0.0f;  // m/s under the restriction
    bool blueFlag = false;
    bool driveThroughPits = false;
    bool chargeFuel = true, changeFrontTires = true, changeRearTires = true;
    bool threeWideStyle = false;
    float backToLineIncrement = 0.01f;  // m per physics step
    bool wrongWay = false;
    bool pitsAutopilot = true;
    float pitsTime = 15.0f;       // in tyre-change timer units (4 per second)
    float tireBrakeForce = 0.0f;  // m/s² the brakes can give
    bool tireSlipAngle = false;
    bool tireSlipRatio = false;
    bool doitOnce = false;
    float tyreWear = 0.0f;
    bool autoSteering = false, autoThrottle = false, autoBrake = false;
    int playerNumber = -1;
    int racePosition = 0;  // 1 = leader
    int myGridPosition = 0;
    bool copMode = false;
    float checkPointTimer = 50.0f;  // s
    float checkPointTimeLeft = 0.0f;
    bool haveTheFlag = false;
    bool enableDAC = false;
    float targetDistanceFromPlayer = 15.0f;  // m
    float minAgressivenesOnBrakeDAC = 0.5f, maxAgressivenesOnBrakeDAC = 1.0f;
    float minCorneringSpeedFactorDAC = 1.0f, maxCorneringSpeedFactorDAC = 2.0f;
    float CorneringSpeedFactorDAC = 1.0f;
    int player1IndexDAC = -1;
    float targetDistanceFromPlayerThreshold = 25.0f;  // m
    float shiftUpFactor = 0.95f;
    float respawnSpeed = 15.0f;  // m/s
    bool alwaysRespawn = false;
    bool rollingStart = true;
    float raceStartTime = 0.0f;  // s
    int currentCheckPoint = 0;
    bool alreadyPit = false;
    bool isPitting = false;
    float offTrackThrottleMulpilier = 1.0f, jumpThrottleMulpilier = 1.0f;
    float jumpThrottleTime = 0.5f;  // s
    float jumpThrottleTimer = 0.0f;
    bool wasJumping = false;
    bool overrideNitroInput = false;
    bool originalAutoBrake = false;
    bool overrideAutoBrake = false;
    float speedOverride = 0.0f;  // m/s extra cap, 0 = none
    float steerF = 1.0f;
    float obstacleAvoidOffset = 0.0f;  // m
    float globalClampL = -std::numeric_limits<float>::max(), globalClampR = std::numeric_limits<float>::max();
    bool isNetworkCar = false;
    std::string carNumber;
    float lookAheadDistance = 0.0f;  // m
    float LookAheadConst = 10.0f;    // m
    bool isExternalCarPhysics = false;
    float respawnHeight = 0.5f;                 // m
    float respawnOutOfLimitMaxDistance = 0.0f;  // m outside a limit that respawns the car; 0 = off
    bool isPlayer = false;
    float halfCarWidth = 0.0f, halfCarDepth = 0.0f;
    bool respawn = true;      // flipped-car detection is on
    bool respawnAtWP = true;  // respawn at the waypoint the car is at
    // Cop, flag, speed-trap and sub-track settings that the grid placement hands each car.
    float copAgressivenessMultiplier = 1.0f;  // scales the lateral steps when ramming
    float copBrakeRange = 10.0f;              // m
    float copPatrolSpeed = 27.0f;             // m/s
    float copLockOnDistance = 5.0f;           // m (held squared once the cop logic runs)
    // Sets the lock-on distance in metres, held squared like the configured one whether or not the
    // driver has woken up yet.
    void SetCopLockOnDistance(float metres);
    SubTrackChooseModes subTrackChoosedMode = SubTrackChooseModes::Fastest;
    float speedTrapPoints = 0.0f;  // sum of the speeds (m/s) at the checkpoints
    float captureTheFlagHitStrength = 1.0f;

    // Obstacles: the list the sensor fills (each obstacle once) and this step's view of them.
    std::vector<engine::Ref<ZUVOObstacle>> obstacleVars;
    std::vector<ZUVOobstaclesInRange> obstaclesInRange;
    int nearestObstacleIndex = -1, nearestCollObstacleIndex = -1, nearestSideObstacleIndex = -1;
    float obstacleSidesAvoidOffset = 0.0f;  // m
    int obstacleLayer = 0;

    // Cop cars.
    struct ZUVOCopTrails {
        engine::Vec3 position{0.0f};
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float speed = std::numeric_limits<float>::max();  // m/s while the target was steering hard
    };
    bool copTargetBehind = false;
    bool copHitBrakes = false;
    bool copPatrolMode = false;
    engine::Ref<ZUVOCarControllerAI> copCurrentTarget;
    float copTargetDist = 0.0f;  // m², to the target
    std::vector<ZUVOCopTrails> copTrail;
    engine::Ref<engine::Transform> currentTrail;

    // Race modes and the flag.
    float lastManStandingTimeLeft = 0.0f;  // s
    bool hitObject = false;
    engine::Ref<engine::SceneObject> flag;
    float lastTimeWithFlag = 0.0f;  // s

    // Pits: the pit-lane spline's control points, this car's pit box and the lift under the car.
    std::vector<engine::Vec3> pts;
    engine::Ref<engine::SceneObject> carup;
    engine::Ref<engine::BoxCollider> pitBox;  // the player's pit-box trigger on the pit-stop point
    bool hasPitBox = false;                   // myPit was found on the pit lane

    // Race events, raised only when someone listens.
    engine::Event<> onRaceStart, onLapCompleted, onRaceEnd, onRespawn, onUnstuck, onUnStucked,
        onPositionChanged;
    engine::Event<int> onLapCompletedValue;
    engine::Event<bool> onWrongWay;

    // Creation: finds the car's parts and the track, creates the steering-target marker and sizes the
    // corner-speed cache. First frame: measures the car and puts its navigator on the nearest point.
    void Awake() override;
    void Start() override;
    // Frame routine: the start of the race. Physics step: estimates, flip check, control step, race status.
    void Update() override;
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

    // Control step and its parts.
    void VerifyOnTrack();
    void controllerAI();
    void GeneralCalculations();
    void CheckRaceStatus();
    void getFriction();
    float GetAccel();
    float GetBrake();
    void DoDac();
    void SteeringCalculation(const std::vector<int>& o);
    float getSteer(engine::Vec3 target, engine::Vec3 previous, const std::vector<int>& o, bool useOvertakes,
                   bool onPits);
    engine::Vec2 getTargetPoint(engine::Vec3 point, engine::Vec3 previous, const std::vector<int>& o,
                                bool useOvertakes, bool onPits);
    // Opponents: the list, the per-opponent tables and the three avoidance indices.
    void getOpponents();
    void UpdateOppQuantity();
    void UpdateOppVarsQty();
    // player1IndexDAC: the index in OpponentsVar of the first local player's car, or -1.
    void FindPlayer1Index();
    // What the checks of one step share between the opponents: this car's side of every pair.
    struct OpponentScan;
    void checkOpponentState(int i, OpponentScan& scan);
    void getOpponentWidth(int i);
    void getOpponentWidth(int i, OpponentScan& scan);
    std::vector<int> GetOpponentsAvoidance();
    static engine::Vec3 RotateAroundPoint(engine::Vec3 point, engine::Vec3 pivot, engine::Quat angle);
    float opponentOvertake(const std::vector<int>& o);
    float steerFilterSCollition(int o);
    float steerSideFilter();
    float getSteerCorrection();
    // Obstacles: the sensor's list (set semantics; destroyed obstacles drop out), this step's records,
    // their grouping, the obstacle offset and the side-obstacle offset.
    void AddObstacle(ZUVOObstacle* obstacle);
    void RemoveObstacle(const ZUVOObstacle* obstacle);
    void GetObstacleAvoidance();
    void CheckObstacleState();
    void MergeObstacles();
    float AvoidObstacles(const std::vector<int>& o);
    float steerFilterSideObstacleCollision();
    float GetObstacleCollisionPrevent(float brakeIn);
    // The racing-line point level with a position, searched from the progress point.
    int WaypointLevelWith(engine::Vec3 position) const;

    // Pits and sub-tracks.
    void getWaypointsPits();
    static engine::Vec3 Interp(float t, const std::vector<engine::Vec3>& points);
    bool pitting();
    bool fuelLoad();
    bool tyreChange();
    void StartPitting();
    engine::Routine PitStopRoutine();
    void FinishPitting();
    void SubTrackChoose();
    // The object of this car's pit-stop point on the pit line, or nullptr.
    engine::Transform* PitStopPoint() const;

    // Cops: the target's distance, sub-track following and loss, and the trail off the track.
    void CopTargetBookkeeping();
    bool CopChaseOffTrack();

    // Triggers and contacts.
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    // Takes the capture-the-flag flag onto this car.
    void TakeFlag(engine::SceneObject& flagObject);

    // Race modes.
    void Eliminate();
    void Hold();
    void MakeMeInvisible();
    void RespawnAtWaypoint(int waypointToRespawn, bool useRelativePosition, bool resetSpeedToZero);
    // Debug display of a cast volume: a capsule of the radius swept from p1-p2 along the direction
    // for the distance, drawn as a box ("Cube2"; RenderVolume1 uses "Cube1"). HideVolume hides "Cube2".
    void RenderVolume(engine::Vec3 p1, engine::Vec3 p2, float radius, engine::Vec3 direction, float distance);
    void RenderVolume1(engine::Vec3 p1, engine::Vec3 p2, float radius, engine::Vec3 direction,
                       float distance);
    void HideVolume();
    float collisionPreventBrakeFilter(float brakeIn, const std::vector<int>& o);
    bool GetIsOvertaking() const;
    bool GetIsAvoidingOpponentSideways() const;
    bool GetIsBrakingOnOpponent() const;
    // Recovery.
    void CheckDirection();
    void UnstuckCar();
    void Check_If_Car_Is_Flipped();
    void EnableSpeedRestriction(int first, int last, bool flag, float limit);
    void DisableSpeedRestriction();
    // Race end: the AI takes the car over and slows its cornering.
    void RaceEndHandOver();
    float GetMaxRpms() const;
    float GetDriftAngle() const { return driftAngle; }
    float GetCurrentLapTime() const;
    float GetCurrentTotalRaceTime() const;
    std::string GetFastestLapTimeString() const { return timeFormat(fastestLapTime); }
    std::string GetEllapsedTimeString() const { return timeFormat(ellapsedTime); }
    std::string GetTotalTimeString() const { return timeFormat(totalTime); }
    std::string GetStartTimeString() const { return timeFormat(startTime); }
    std::string GetCurrentLapTimeString() const { return timeFormat(GetCurrentLapTime()); }
    std::string GetCurrentTotalRaceTimeString() const { return timeFormat(GetCurrentTotalRaceTime()); }
    // "mm:ss:hh", or "00:hh:mm:ss:hh" from one hour on.
    static std::string timeFormat(float seconds);
    void SetUnstuckTime(float value) { resetTime1 = value; }
    void SetRespawnTimer(float value) { resetTime = value; }
    bool GetStucked() const { return Stucked; }
    void SetStucked(bool value) { Stucked = value; }
    float GetAggressivenessOnBrake() const { return AggressivenessOnBrake; }
    void SetAggressivenessOnBrake(float value) { AggressivenessOnBrake = value; }
    float GetCorneringSpeedFactor() const { return CorneringSpeedFactor; }
    void SetCorneringSpeedFactor(float value) { CorneringSpeedFactor = value; }
    std::string GetDriverName() const { return driverName; }
    void SetDriverName(const std::string& value) { driverName = value; }
    float GetSpeedSteeringFactor() const { return speedSteeringFactor; }
    void SetSpeedSteeringFactor(float value) { speedSteeringFactor = value; }
    float GetLookahead_factor() const { return LOOKAHEAD_FACTOR; }
    void SetLookahead_factor(float value) { LOOKAHEAD_FACTOR = value; }
    float GetMaxDriftAngle() const { return maxDriftAngle; }
    void SetMaxDriftAngle(float value) { maxDriftAngle = value; }
    float GetSteeringDriftFactor() const { return steeringDriftFactor; }
    void SetSteeringDriftFactor(float value) { steeringDriftFactor = value; }
    float GetCollisionSideFactor() const { return collisionSideFactor; }
    void SetCollisionSideFactor(float value) { collisionSideFactor = value; }
    float GetOvertakeFactor() const { return overtakeFactor; }
    void SetOvertakeFactor(float value) { overtakeFactor = value; }
    float GetOvertakeSpeedDiference() const { return overtakeSpeedDiference; }
    void SetOvertakeSpeedDiference(float value) { overtakeSpeedDiference = value; }
    float GetHumanError() const { return humanError; }
    void SetHumanError(float value) { humanError = value; }
    float GetOvertakeOffsetIncrementMin() const { return overtakeOffsetIncrementMin; }
    void SetOvertakeOffsetIncrementMin(float value) { overtakeOffsetIncrementMin = value; }
    float GetOvertakeOffsetIncrementMax() const { return overtakeOffsetIncrementMax; }
    void SetOvertakeOffsetIncrementMax(float value) { overtakeOffsetIncrementMax = value; }
    float GetShifFactor() const { return shifFactor; }
    void SetShifFactor(float value) { shifFactor = value; }
    float GetFuelTankCapacity() const { return fuelTankCapacity; }
    void SetFuelTankCapacity(float value) { fuelTankCapacity = value; }
    float GetTyrechangePorcentage() const { return tyrechangePorcentage; }
    void SetTyrechangePorcentage(float value) { tyrechangePorcentage = value; }
    float GetFuelloadPorcentage() const { return fuelloadPorcentage; }
    void SetFuelloadPorcentage(float value) { fuelloadPorcentage = value; }
    float GetFullAccelMaring() const { return FullAccelMaring; }
    void SetFullAccelMaring(float value) { FullAccelMaring = value; }
    float GetFrontCollDist() const { return frontCollDist; }
    void SetFrontCollDist(float value) { frontCollDist = value; }
    float GetBackCollDist() const { return backCollDist; }
    void SetBackCollDist(float value) { backCollDist = value; }
    float GetSideMargin() const { return sideMargin; }
    void SetSideMargin(float value) { sideMargin = value; }
    float GetHeightMargin() const { return heightMargin; }
    void SetHeightMargin(float value) { heightMargin = value; }
    float GetLength_Margin() const { return LENGTH_MARGIN; }
    void SetLength_Margin(float value) { LENGTH_MARGIN = value; }
    float GetSide_Margin() const { return SIDE_MARGIN; }
    void SetSide_Margin(float value) { SIDE_MARGIN = value; }
    const std::vector<engine::Ref<ZUVOWheel>>& GetZUVOWheels() const { return wheels; }
    // maxSpeed at the navigator's current waypoint.
    float GetMaxSpeed() const { return GetMaxSpeedEspec(GetCurrentWaypoint()); }
    ZUVOManager* GetManager() const;
    // Labels each wheel FL, FR, RL or RR from its place relative to the car centre.
    void findZUVOWheelsPosition();

private:
    bool automaticWhileStuck = false;  // the gearbox was automatic before the car began to back out
    void RestoreAutomatic();
    void PutInGear(int g);
    // The throttle aid without the brake aid: the AI's throttle while the player's pedals rest.
    void ThrottleAid(ZUVOCarControllInput& hub, bool started, float speed);
    void Gears(float speed);
    float StoppingDistance(float v, float u) const;
    // The distance needed to slow to a speed whose square is given, plus LENGTH_MARGIN (m).
    float NeededDistance(float targetSpeedSqr) const;
    // The share of the full brake the tyres can use.
    float BrakeCeiling() const;
    void SetUpPhysics();
    // Another racer stands on the respawn spot.
    bool SpotTaken(engine::Vec3 spot) const;
    void CreatePitLift();
    void AfterRaceEnd();
    int FlagPosition() const;
    bool copLockSquared = false;
    engine::Ref<engine::SceneObject> volumeCube1, volumeCube2;  // the debug volume boxes, made on first use
    void ShowVolume(engine::Ref<engine::SceneObject>& cube, const char* name, engine::Vec3 p1,
                    engine::Vec3 p2, float radius, engine::Vec3 direction, float distance);
    bool pitFuelling = false;     // the running stop is still loading fuel
    bool pitTankFilled = false;   // the running stop has filled the tank
    float pitStepLength = 0.02f;  // s: the physics step, or the frame's time in the player's pit routine
    // The steering value towards a point given in the steering frame (x right, y forward).
    float SteerTowards(engine::Vec2 local);
    void SteerAtPoint(engine::Vec3 aim);
    float PitCornerSpeed(int i) const;
    float SpeedLimit(int i, float radius, const TransformList& line, const FloatArray* bankAngles,
                     bool banked) const;
};

namespace engine {
template <>
struct EnumNames<ZUVOCarControllerAI::SubTrackChooseModes> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOCarControllerAI::SubTrackChooseModes, std::string>> Values() {
        using M = ZUVOCarControllerAI::SubTrackChooseModes;
        return {{M::Randomly, "Randomly"},
                {M::Fastest, "Fastest"},
                {M::Shortest, "Shortest"},
                {M::Fastest_and_Shortest, "Fastest_and_Shortest"},
                {M::All, "All"}};
    }
};
}  // namespace engine
