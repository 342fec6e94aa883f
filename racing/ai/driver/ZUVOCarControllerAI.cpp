/*
 * Prepares a racing driver, works out the constants behind its corner speeds and puts its car back
 * after a mishap. Awake finds the components, wheels and waypoint source; Start then measures the
 * car, places the navigator on the nearest waypoint and runs SetUpPhysics, whose mu goes into
 * SpeedLimit. Initialize clears the race state and runs Awake and Start again, so the helper
 * objects made there are tested for before they are created. Cars without a ZUVODrivetrain take
 * their figures from outside.
 */
#include "racing/ai/driver/ZUVOCarControllerAI.h"

#include <algorithm>
#include <limits>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trig.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/MeshRenderer.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/vehicle/ZUVOAerodynamicResistance.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVORaceState.h"
#include "racing/vehicle/ZUVOWheel.h"
#include "racing/vehicle/ZUVOWing.h"

using engine::Transform;
using engine::Vec3;

KESTREL_REGISTER(ZUVOCarControllerAI) {
    KESTREL_FIELDS(ZUVOCarControllerAI, pitNumber, driverName, LOOKAHEAD_FACTOR, CorneringSpeedFactor,
                   currentWaypointTransform, myDistance, maxSpeed, kFriction, Lap, Position, maxSteerLock, CA,
                   gravity, h, cl, wingca, mu, CW, carDepth, carWidth, carHeight, myPit, startTime,
                   ellapsedTime, totalTime, endRace, fastestLapTime, yellowFlag, firstWaypointSpdRest,
                   lastWaypointSpdRest, spdLimit, driveThroughPits, wrongWay, racePosition, rollingStart,
                   currentCheckPoint, alreadyPit, lookAheadDistance, LookAheadConst, isExternalCarPhysics,
                   respawnHeight, respawnOutOfLimitMaxDistance, isPlayer, AggressivenessOnBrake,
                   speedSteeringFactor, maxDriftAngle, steeringDriftFactor, driftingThrotleFactor,
                   sideAvoidingFactor, collisionSideFactor, overtakeFactor, overtakeSpeedDiference,
                   humanError, overtakeOffsetIncrementMin, overtakeOffsetIncrementMax, shifFactor,
                   fuelTankCapacity, tyrechangePorcentage, fuelloadPorcentage, FullAccelMaring, frontCollDist,
                   backCollDist, sideMargin, heightMargin, LENGTH_MARGIN, SIDE_MARGIN, resetTime1, resetTime,
                   respawn, respawnAtWP, chargeFuel, changeFrontTires, changeRearTires, threeWideStyle,
                   backToLineIncrement, pitsAutopilot, pitsTime, autoSteering, autoThrottle, autoBrake,
                   playerNumber, copMode, checkPointTimer, enableDAC, targetDistanceFromPlayer,
                   minAgressivenesOnBrakeDAC, maxAgressivenesOnBrakeDAC, minCorneringSpeedFactorDAC,
                   maxCorneringSpeedFactorDAC, targetDistanceFromPlayerThreshold, shiftUpFactor, respawnSpeed,
                   alwaysRespawn, offTrackThrottleMulpilier, jumpThrottleMulpilier, jumpThrottleTime,
                   overrideNitroInput, speedOverride, carNumber);
    KESTREL_FIELDS(ZUVOCarControllerAI, copAgressivenessMultiplier, copBrakeRange, copPatrolSpeed,
                   copLockOnDistance, subTrackChoosedMode, speedTrapPoints, captureTheFlagHitStrength);
    KESTREL_METHODS(ZUVOCarControllerAI, GetPosition, SetPosition, GetLap, SetLap, GetEndRace,
                    GetMaxSpeedEspec, GetCurrentWaypointS, GetCurrentWaypoint, GetLapCompletionPercentage,
                    FlipCar, Initialize, GetEllapsedTime, GetTotalTime, GetFastestLapTime, GetCarName,
                    SetHFactorExternalPhysics, SetClFactorExternalPhysics, SetWingaFactorExternalPhysics,
                    SetMaxSteerLockExternalPhysics, TriggerOnWrongWayEvent, GetMaxRpms, GetStucked,
                    GetCurrentLapTime, GetCurrentTotalRaceTime, DisableSpeedRestriction);
    KESTREL_FIELDS(ZUVOCarControllerAI, copTargetBehind, copHitBrakes, copPatrolMode, copCurrentTarget,
                   copTargetDist, currentTrail, lastManStandingTimeLeft, hitObject, flag, lastTimeWithFlag,
                   pts, carup, obstacleLayer, nearestObstacleIndex, nearestCollObstacleIndex,
                   nearestSideObstacleIndex, obstacleAvoidOffset, obstacleSidesAvoidOffset, haveTheFlag,
                   checkPointTimeLeft, isPitting, timerTyreChange, overrideMaxSpeed, hasPitBox, obstacleVars);
    KESTREL_METHODS(ZUVOCarControllerAI, GetFastestLapTimeString, GetEllapsedTimeString, GetTotalTimeString,
                    GetStartTimeString, GetCurrentLapTimeString, GetCurrentTotalRaceTimeString,
                    MakeMeInvisible, StartPitting, FinishPitting, SubTrackChoose, GetMyPit,
                    GetSpeedSteeringFactor, SetSpeedSteeringFactor, GetLookahead_factor, SetLookahead_factor,
                    GetSideMargin, SetSideMargin);
}

// Gravity is kept as a positive amount: a world value of -9.81 becomes 9.81, which the square
// roots in SpeedLimit depend on.
ZUVOCarControllerAI::ZUVOCarControllerAI()
    : gravity(-engine::Physics::Gravity().y), pitStepLength(engine::Time::FixedDeltaTime()) {}

// Takes metres before or after Awake: 20 is stored as 20 before it and squared there, and stored
// as 400 after it.
void ZUVOCarControllerAI::SetCopLockOnDistance(float metres) {
    copLockOnDistance = copLockSquared ? metres * metres : metres;
}

void ZUVOCarControllerAI::Awake() {
    myBody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    // The flag keeps a second Awake, which Initialize brings about, from squaring again and
    // turning 400 into 160000.
    if (!copLockSquared) {
        copLockOnDistance *= copLockOnDistance;
        copLockSquared = true;
    }
    drivetrain = engine::Ref<ZUVODrivetrain>(GetComponentInChildren<ZUVODrivetrain>());
    myTransform = engine::Ref<Transform>(transform());
    carInputs = engine::Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());

    ZUVOManager* race = engine::SceneObject::FindObjectOfType<ZUVOManager>();
    if (!currentWaypointTransform) {
        // The instance id keeps the markers of cars with the same name apart.
        engine::SceneObject* marker = engine::SceneObject::Create(std::to_string(transform()->InstanceId()) +
                                                                  "_CurrentWP_" + gameObject()->GetName());
        if (race) marker->transform().SetParent(race->transform());
        currentWaypointTransform = engine::Ref<Transform>(&marker->transform());
    }
    navigateToWaypoints = engine::Ref<ZUVONavigateTWaypoints>(GetComponent<ZUVONavigateTWaypoints>());
    // The race manager's waypoint source comes first; the scene is searched when it gives none.
    if (race) waypointscharged = race->waypointsManager;
    if (!waypointscharged)
        waypointscharged = engine::Ref<ZUVOWPManager>(engine::SceneObject::FindObjectOfType<ZUVOWPManager>());
    if (waypointscharged) {
        // The table is sized for the longest line the car may follow: 200 points on the main one
        // and 80 and 250 on the others give 250 entries, so an index from any of them fits.
        int points = track::Count(waypointscharged->waypointsSerialized);
        if (race) {
            for (const auto& sub : race->mainManager)
                points = std::max(points, track::Count(sub.waypointsSerialized));
        }
        maxSpeed.assign(static_cast<size_t>(points), 0.0f);
        currentWaypointTransform->SetParent(waypointscharged->transform());
    }
    // What follows is about ZUVOWheel wheels. A car on the vehicle-physics controller stops here
    // and gets its front-wheel centre from ZUVOCarControllInputVPK.
    if (!drivetrain) return;

    // The hub's list has priority; the children are searched when it is empty.
    if (carInputs) wheels = carInputs->wheels;
    if (wheels.empty()) {
        for (ZUVOWheel* w : gameObject()->GetComponentsInChildren<ZUVOWheel>()) wheels.emplace_back(w);
    }
    std::vector<Transform*> front;
    for (const auto& w : wheels)
        if (w && (w->wheelPosition == "FR" || w->wheelPosition == "FL")) front.push_back(w->transform());
    // ZUVOWheelsCenter creates a new child at each call, so a repeated Awake must not reach it.
    if (!wheelsCenter) ZUVOWheelsCenter(front);
    const bool noPits = waypointscharged && !waypointscharged->pitsActive;
    for (const auto& ref : wheels) {
        ZUVOWheel* w = ref.Get();
        if (!w) continue;
        // The lock can only rise: a preset of 20 with wheels at 35 and 0 gives 35, while a preset
        // of 40 stays.
        if (w->maxSteeringAngle != 0.0f && w->maxSteeringAngle > maxSteerLock)
            maxSteerLock = std::fabs(w->maxSteeringAngle);
        // With the pits closed the tyres do not wear; SetUpPhysics likewise stops the fuel from
        // being used up.
        if (noPits) w->wear = false;
    }
}

void ZUVOCarControllerAI::Start() {
    // A navigator added after the driver woke is picked up here.
    if (!navigateToWaypoints)
        navigateToWaypoints = engine::Ref<ZUVONavigateTWaypoints>(GetComponent<ZUVONavigateTWaypoints>());
    // Comes before SetUpPhysics because the pit lift is built from the car's width and depth.
    carSize();
    ZUVOManager* race = GetManager();
    if (!currentTrail) {
        engine::SceneObject* marker = engine::SceneObject::Create(gameObject()->GetName() + "_TargetTrail");
        if (race) marker->transform().SetParent(race->transform());
        currentTrail = engine::Ref<Transform>(&marker->transform());
    }
    if (race) {
        checkPointTimer = race->checkPointStartTime;
        if (race->raceModes == ZUVOManager::RaceModes::CaptureTheFlag)
            copPatrolSpeed = std::numeric_limits<float>::max();
    }
    ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    if (nav) {
        const int n = track::Count(nav->waypoints);
        nav->currentWaypoint = getNearestWayppoint(nav->waypoints);
        // The speed index starts a fifth of the line ahead and wraps round: at 90 of 100 it
        // becomes 110 and then 10. One subtraction is enough, as both parts are below the count.
        nav->currentWaypointsForSpeed = nav->currentWaypoint + n / 5;
        if (nav->currentWaypointsForSpeed >= n) nav->currentWaypointsForSpeed -= n;
        nav->lastWaypointsForSpeed = nav->currentWaypointB = nav->currentWaypointS = nav->currentWaypoint;
        nav->currentWaypointLeft = nav->currentWaypointLeftOnCar =
            track::At(ZUVOWPManager::currentWaypointLeft, nav->currentWaypoint);
        nav->currentWaypointRight = nav->currentWaypointRightOnCar =
            track::At(ZUVOWPManager::currentWaypointRight, nav->currentWaypoint);
    }
    if (drivetrain || isExternalCarPhysics) SetUpPhysics();
    const bool piloted = carInputs && carInputs->GetCarPilot();
    // The line is chosen for cars the AI steers, which includes a player's car with automatic
    // steering; a cop car takes part only while on patrol.
    if (race && !race->mainManager.empty() && (!piloted || autoSteering) && (!copMode || copPatrolMode))
        SubTrackChoose();
    originalAutoBrake = autoBrake;
}

// Fills in the constants of the speed and braking model. A car with its own drivetrain has them
// read from its parts; another car uses the figures already stored in its fields, which must be
// set before this runs. ZUVOCarControllInputVPK does so in its Awake, apart from the steering
// lock.
void ZUVOCarControllerAI::SetUpPhysics() {
    ZUVOCarControllInput* hub = carInputs.Get();
    const bool piloted = hub && hub->GetCarPilot();
    if (ZUVODrivetrain* dt = drivetrain.Get()) {
        kFriction = track::NewArray<float>(2, 0.0f);
        if (hub && !piloted) hub->steerHelp = 0.0f;
        dt->gear = dt->gearWanted = rollingStart ? 2 : 1;
        // The fuel tank is a body of its own, so its mass is added; a missing body counts as 0.
        mass = (myBody ? myBody->mass : 0.0f) + (dt->fuelTankBody ? dt->fuelTankBody->mass : 0.0f);
        doitOnce = false;
        getFriction();
        float travel = 0.0f;
        for (const auto& w : wheels)
            if (w) travel += w->suspensionTravel;
        // The factor is 2 at no travel and falls towards 0 as the travel summed over the wheels
        // grows: four wheels of 0.1 give 0.4 and a factor of about 1.36.
        h = 2.0f * std::exp(-3.0f * std::pow(1.5f * travel, 4.0f));
        const std::vector<ZUVOWing*> wings = gameObject()->GetComponentsInChildren<ZUVOWing>();
        // A wing behind the car's origin has a negative local z. The last such wing found is kept,
        // unless one was set before.
        if (!wing) {
            for (ZUVOWing* w : wings)
                if (transform()->InverseTransformPoint(w->transform()->GetPosition()).z < 0.0f)
                    wing = engine::Ref<ZUVOWing>(w);
        }
        wingca = wing ? std::fabs(wing->liftCoefficient) : 0.0f;
        float lift = 0.0f;
        for (const ZUVOWing* w : wings) lift += w->liftCoefficient * w->area;
        // Signs are dropped after summing, so opposite lifts cancel out: -1.5 on 0.4 and -1 on 0.6
        // make 1.2, and CA becomes 4.8.
        cl = std::fabs(lift);
        CA = 4.0f * cl;
        // After these two lines CA is neither NaN nor zero on this branch.
        if (std::isnan(CA)) CA = 0.01f;
        if (CA == 0.0f) CA = 1.0f;
        CW = 0.0f;
        if (const auto* aero = GetComponentInChildren<ZUVOAerodynamicResistance>()) CW = aero->coefficients.z;
        if (std::isnan(CW)) CW = 0.0f;
    } else {
        if (myBody) mass = myBody->mass;
        if (rollingStart && hub) hub->targetGearExtarnelPhysics = 2;
        // A friction pair handed over earlier is kept; without one both values are 1.
        if (!kFriction) kFriction = track::NewArray<float>(2, 1.0f);
        // The incoming h is put through the same curve as the summed travel above. With h = 0.2,
        // cl = 0.3 and wingca = 1, h becomes about 1.95 and CA about 4.59.
        h = 2.0f * std::exp(-3.0f * std::pow(1.5f * h, 4.0f));
        CA = h * cl + 4.0f * wingca;
    }
    getOpponents();
    if (player1IndexDAC == -1) enableDAC = false;
    UpdateOppQuantity();
    const ZUVOWPManager* track = waypointscharged.Get();
    // Network cars get a lift but do not collect the pit waypoints. Having no waypoint source at
    // all counts as having no pits.
    if (track && track->pitsActive) {
        if (!isNetworkCar) getWaypointsPits();
        CreatePitLift();
    } else if (drivetrain) {
        drivetrain->fuelConsume = false;
    }
    if (const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get()) {
        // The offset starts at the car's sideways distance from its waypoint, so a car standing 3
        // to the right of the line starts with 3 and not 0. Start has to choose the waypoint
        // first.
        if (const Transform* p = track::Point(nav->waypoints, nav->currentWaypoint))
            overtakeOffsetX3 = p->InverseTransformPoint(transform()->GetPosition()).x;
    }
    // An unpiloted car has its automatic gearbox switched off while clutch, ABS and engine start
    // are switched on. An ABSSlip already below 0.45 is left as it is.
    if (!piloted && drivetrain && hub) {
        drivetrain->automatic = false;
        hub->startEngine = true;
        hub->absEnable = true;
        hub->ABSSlip = std::min(hub->ABSSlip, 0.45f);
        drivetrain->automaticClucth = true;
    }
    doitOnce = true;
    const float f0 = track::At(kFriction, 0, 1.0f), f1 = track::At(kFriction, 1, 1.0f);
    // The factor scales the grip behind the corner speeds when the car sets its own throttle: 1.2
    // with a factor of 0.9 gives 1.08. A player's own throttle keeps the full value.
    mu = !piloted || autoThrottle ? f0 * CorneringSpeedFactor : f0;
    c = f1 * gravity;
    // The smaller limit counts: friction of 1.2 gives c = 11.77, and a tireBrakeForce of 9 lowers
    // it to 9. A force of 0 or less is ignored.
    if (drivetrain && tireBrakeForce > 0.0f && tireBrakeForce < c) c = tireBrakeForce;
    // A massless car gets 0 and so avoids the division. CA = 4.8, friction 1, CW = 0.3 and a mass
    // of 1000 give 0.0051.
    d = mass > 0.0f ? (CA * f1 + CW) / mass : 0.0f;
    if (piloted) {
        isPlayer = true;
        // The AI drives the player's car through a rolling start, while isPlayer still marks whose
        // car it is. The local piloted was read before this, so the set-up above treated the car
        // as the player's.
        if (rollingStart && hub) hub->SetCarPilot(false);
    }
}

void ZUVOCarControllerAI::CreatePitLift() {
    // One lift serves the car for good, also when Initialize runs the set-up again.
    if (carup) return;
    engine::SceneObject* lift = engine::SceneObject::Create(std::to_string(transform()->InstanceId()) + " " +
                                                            gameObject()->GetName() + "MyPitLift");
    // The lift marks the jack under the car in its box. It is a trigger: pushed up under a car held
    // by the pit freeze, a solid box was resolved by flinging the car upwards.
    auto* box = lift->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    // Without a wheel to measure, a radius of 0.3 is taken, which makes the box 0.75 high.
    const float wheelRadius = !wheels.empty() && wheels.front() ? wheels.front()->radius : 0.3f;
    box->size = isExternalCarPhysics ? Vec3(halfCarWidth, carHeight * 0.5f, carDepth)
                                     : Vec3(halfCarWidth, 2.5f * wheelRadius, carDepth);
    // The collider stays off after creation, so the box touches nothing until it is enabled.
    box->SetEnabled(false);
    lift->transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    if (ZUVOManager* race = GetManager()) lift->transform().SetParent(race->transform(), true);
    carup = engine::Ref<engine::SceneObject>(lift);
}

// Asks the navigator first and searches the scene when there is no navigator or it knows no
// manager, so it also works before the navigator has been added.
ZUVOManager* ZUVOCarControllerAI::GetManager() const {
    const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    ZUVOManager* race = nav ? nav->GetManager() : nullptr;
    return race ? race : engine::SceneObject::FindObjectOfType<ZUVOManager>();
}

// Names each wheel by its place around the centre: x = -0.8 and z = 1.3 make "FL", one of the two
// names Awake looks for when it picks the front wheels. It needs the centre that carSize creates.
void ZUVOCarControllerAI::findZUVOWheelsPosition() {
    const Transform* c = GetCenter();
    if (!c) return;
    for (const auto& ref : wheels) {
        ZUVOWheel* w = ref.Get();
        if (!w) continue;
        const Vec3 p = c->InverseTransformPoint(w->transform()->GetPosition());
        // A wheel exactly on an axis has no clear side, so it keeps the name it had.
        if (p.x == 0.0f || p.z == 0.0f) continue;
        w->wheelPosition = std::string(p.z > 0.0f ? "F" : "R") + (p.x < 0.0f ? "L" : "R");
    }
}

void ZUVOCarControllerAI::OnDestroy() {
    // The two markers are not children of the car, so they would outlive it if they were not
    // destroyed here.
    if (currentWaypointTransform) engine::SceneObject::Destroy(currentWaypointTransform->gameObject());
    if (currentTrail) engine::SceneObject::Destroy(currentTrail->gameObject());
}

// Puts the driver back to the start of a race. The navigator is initialised first, since Start
// reads its waypoints.
void ZUVOCarControllerAI::Initialize() {
    if (!navigateToWaypoints)
        navigateToWaypoints = engine::Ref<ZUVONavigateTWaypoints>(GetComponent<ZUVONavigateTWaypoints>());
    if (navigateToWaypoints) navigateToWaypoints->Initialize();
    myDistance = overtakeOffsetIncrement = resetTimer1 = angleSteer = maxSpeedPit = inputTorque = tyreWear =
        0.0f;
    ResetOvertakeOffsets();
    timerTyreChange = startTime = ellapsedTime = totalTime = jumpThrottleTimer = lastTimeWithFlag = 0.0f;
    lookAheadDistance = fastestLapTime = resetTimer = checkPointTimeLeft = lastManStandingTimeLeft = 0.0f;
    speedTrapPoints = raceEndTime = 0.0f;
    racePosition = currentCheckPoint = 0;
    Lap = 1;
    OnTrack = true;
    tireSlipAngle = Stucked = justUnstucked = opponentToOvertake = justOnceTimeStart = endRace = false;
    overrideMaxSpeed = doitOnce = wasJumping = alreadyPit = isPitting = yellowFlag = blueFlag = haveTheFlag =
        false;
    overrideAutoBrake = false;
    throttle = brake = steering = 0.0f;
    obstacleAvoidOffset = obstacleSidesAvoidOffset = 0.0f;
    steerF = 1.0f;
    lastVelocity = Vec3(0.0f);
    copTrail.clear();
    // Must follow the resets: Start sets doitOnce and overtakeOffsetX3 anew, and clearing them
    // later would lose those values.
    Awake();
    Start();
}

// Copies the hub's bounds into the car's dimensions and makes the "Center" child that GetCenter
// returns. Without a hub the default bounds are used.
void ZUVOCarControllerAI::carSize() {
    const engine::Bounds bounds = carInputs ? carInputs->carSize : engine::Bounds{};
    Transform& car = *transform();
    const engine::Quat rotation = car.GetRotation();
    const Vec3 position = car.GetPosition();
    // The bounds are in the car's own space, which matches world space only while the car is at
    // the origin without rotation. That lets bounds.center be set as a world position before the
    // child is attached.
    car.SetPositionAndRotation(engine::kVecZero, engine::QuatOps::Identity());
    if (!center) {
        engine::SceneObject* c = engine::SceneObject::Create("Center");
        c->transform().SetPosition(bounds.center);
        c->transform().SetParent(&car);
        center = engine::Ref<engine::SceneObject>(c);
    }
    const Vec3 size = bounds.Size();
    carDepth = size.z;
    carWidth = size.x;
    carHeight = size.y;
    halfCarWidth = carWidth * 0.5f;
    halfCarDepth = carDepth * 0.5f;
    car.SetRotation(rotation);
    car.SetPosition(position);
}

int ZUVOCarControllerAI::GetCurrentWaypointS() const {
    return navigateToWaypoints ? navigateToWaypoints->currentWaypointS : 0;
}

int ZUVOCarControllerAI::GetCurrentWaypoint() const {
    return navigateToWaypoints ? navigateToWaypoints->currentWaypoint : 0;
}

// Waypoint 50 of 200 gives 0.25. With no navigator or an empty line the result is 0 and nothing is
// divided.
float ZUVOCarControllerAI::GetLapCompletionPercentage() const {
    const int n = navigateToWaypoints ? track::Count(navigateToWaypoints->waypoints) : 0;
    return n > 0 ? static_cast<float>(GetCurrentWaypointS()) / static_cast<float>(n) : 0.0f;
}

float ZUVOCarControllerAI::GetCarSpeed() const {
    return carInputs ? carInputs->GetCarSpeed() : 0.0f;
}
float ZUVOCarControllerAI::GetTopSpeed() const {
    return carInputs ? carInputs->GetTopSpeed() : 0.0f;
}

// The form without angles treats the road as flat.
float ZUVOCarControllerAI::GetMaxSpeed(int i, float radius, const TransformList& line) const {
    return SpeedLimit(i, radius, line, nullptr, false);
}

// An angle missing from the array is taken from the waypoint's own roll.
float ZUVOCarControllerAI::GetMaxSpeed(int i, float radius, const TransformList& line,
                                       const FloatArray& bankAngles) const {
    return SpeedLimit(i, radius, line, &bankAngles, true);
}

// Works out the speed a waypoint allows from the crest of a hill and from the corner's radius and
// banking. The largest float stands for no limit, and it is also returned for an index outside the
// line or a radius that is not a number.
float ZUVOCarControllerAI::SpeedLimit(int i, float radius, const TransformList& line,
                                      const FloatArray* bankAngles, bool banked) const {
    constexpr float kNone = std::numeric_limits<float>::max();
    const Transform* point = track::Point(line, i);
    if (i < 0 || i >= track::Count(line)) return kNone;
    float crest = kNone;
    if (!(carInputs && carInputs->GetGoPits())) {
        const FloatArray& hills = navigateToWaypoints ? navigateToWaypoints->radiusHill : FloatArray{};
        // At the root of gravity times radius the car would just leave the ground: a hill radius
        // of 100 gives about 31.3. The test is left out on the way to the pits.
        crest = std::sqrt(gravity * track::At(hills, i, kNone));
        if (std::isnan(crest)) crest = kNone;
    }
    float theta = 0.0f;
    if (banked) {
        if (*bankAngles && i < static_cast<int>((*bankAngles)->size()))
            theta = (**bankAngles)[static_cast<size_t>(i)];
        else if (point)
            theta = point->GetLocalEulerAngles().z;
    }
    // Both sources hold degrees, while the tangent needs radians.
    theta *= 0.017453292f;
    if (std::isnan(radius)) return kNone;
    const float t = engine::Trig::Tan(theta);
    // With radius 50 and mu = 1, a flat corner allows about 22.1 and one banked by 10 degrees
    // about 26.5. When mu times the tangent exceeds 1 the root is of a negative number, and the
    // result that is not a number then becomes no limit.
    float corner = std::sqrt(gravity * radius * (t + mu) / (1.0f - mu * t));
    if (std::isnan(corner)) corner = kNone;
    return crest < kNone ? crest : corner;
}

float ZUVOCarControllerAI::GetLookahead() const {
    const float speed = GetCarSpeed();
    const float top = GetTopSpeed();
    // The distance grows faster than the speed, because the factor is scaled by the share of top
    // speed, held between 0.1 and 1. With a constant of 5, a factor of 0.3 and a speed of 30 out
    // of 60 it is 5 + 30 * 0.3 * 0.5 = 9.5. An unknown top speed counts as a share of 1.
    return LookAheadConst +
           speed * LOOKAHEAD_FACTOR * engine::Mathf::Clamp(top != 0.0f ? speed / top : 1.0f, 0.1f, 1.0f);
}

// Listeners are called whether or not the car was moved; the return value tells which it was.
bool ZUVOCarControllerAI::FlipCar() {
    const bool moved = CheckFlipCar();
    onRespawn.Invoke();
    return moved;
}

bool ZUVOCarControllerAI::CheckFlipCar() {
    const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    Vec3 spot(0.0f, respawnHeight, 0.0f);
    const Transform* point = nullptr;
    if (respawnAtWP && nav) {
        if (nav->onPits) {
            point = track::Point(ZUVOWPManager::waypointsPits, nav->currentWaypointPit);
            if (point) spot = point->GetPosition() + Vec3(0.0f, respawnHeight, 0.0f);
        } else {
            const int s = nav->currentWaypointS;
            const int n = track::Count(nav->waypoints);
            // Index 0 goes back to the end of the line, 0 + 100 - 1 = 99 on one of 100 points,
            // with a fixed height of 0.5.
            if (s <= 0) {
                point = track::Point(nav->waypoints, s + n - 1);
                if (point) spot = point->GetPosition() + Vec3(0.0f, 0.5f, 0.0f);
            } else {
                point = track::Point(nav->waypoints, s);
                if (point) spot = point->GetPosition() + Vec3(0.0f, respawnHeight, 0.0f);
            }
        }
        if (!point) return false;
    }
    // The spot is taken while another racer stands on it: try again a moment later.
    if (SpotTaken(spot)) {
        // The timer is left just short of its limit and not at 0: with a resetTime of 5 it stands
        // at 4.9.
        resetTimer = resetTime - 0.1f;
        Stucked = false;
        return false;
    }
    ZUVOCarControllInput* trailer = carInputs ? carInputs->trailer.Get() : nullptr;
    // The trailer is attached to the car for the move, so it goes along and lines up behind it.
    // The returns for a failed respawn come earlier, so it is not left attached.
    if (trailer) {
        trailer->transform()->SetParent(transform(), true);
        trailer->transform()->SetLocalRotation(engine::QuatOps::Identity());
    }
    const Vec3 forward = point ? point->Forward() : transform()->Forward();
    Vec3 flat = forward;
    // A waypoint's direction is used with its slope; the car's own is levelled, so a car lying on
    // its nose is set down flat.
    if (!point) flat.y = 0.0f;
    // A direction of almost no length cannot be normalised, so the world's forward stands in for
    // it.
    if (glm::length(flat) < 1e-4f) flat = engine::kVecForward;
    transform()->SetPositionAndRotation(spot, engine::QuatOps::LookRotation(glm::normalize(flat)));
    if (myBody) {
        // Without this the car would carry its old speed and spin to the new spot.
        myBody->SetVelocity(Vec3(0.0f));
        myBody->SetAngularVelocity(Vec3(0.0f));
    }
    resetTimer = resetTimer1 = 0.0f;
    Stucked = false;
    RestoreAutomatic();
    inputTorque = 0.0f;
    if (drivetrain) {
        drivetrain->gearWanted = drivetrain->gear = 2;
    } else if (carInputs) {
        carInputs->targetGearExtarnelPhysics = 2;
    }
    ResetOvertakeOffsets();
    if (trailer) trailer->transform()->SetParent(nullptr, true);
    return true;
}

// Sweeps a sphere down from 5 above the spot, with a radius of 1.2 car lengths: a car 4.5 long
// looks 5.4 around. An unmeasured car still gets a radius of 0.12.
bool ZUVOCarControllerAI::SpotTaken(Vec3 spot) const {
    for (const engine::RaycastHit& hit :
         engine::Physics::SphereCastAll(spot + Vec3(0.0f, 5.0f, 0.0f), 1.2f * std::max(carDepth, 0.1f),
                                        Vec3(0.0f, -1.0f, 0.0f), respawnHeight + 10.0f)) {
        const Transform* t = hit.transform();
        Transform* root = t ? const_cast<Transform*>(t)->Root() : nullptr;
        // The hit collider may belong to a child, so the root is what is compared with this car
        // and checked for the tag.
        if (root && root != transform() && root->gameObject()->CompareTag("Player")) return true;
    }
    return false;
}

// Distance is measured in each waypoint's local space, so a scaled waypoint would distort it. The
// first of equally near points wins, and an empty line gives 0.
int ZUVOCarControllerAI::getNearestWayppoint(const TransformList& line) const {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    const Vec3 car = transform()->GetPosition();
    for (int i = 0; i < track::Count(line); ++i) {
        const Transform* t = track::Point(line, i);
        if (!t) continue;
        const float d = glm::length(t->InverseTransformPoint(car));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// A lap count past the end is capped: lap 4 of 3 reads as 3.
int ZUVOCarControllerAI::GetLap() const {
    return std::min(Lap, ZUVORaceState::totalLaps);
}

Transform* ZUVOCarControllerAI::GetCenter() const {
    return center ? &center->transform() : nullptr;
}

float ZUVOCarControllerAI::GetMaxSpeedEspec(int i) const {
    // Outside the table there is no limit, so callers need no range check of their own.
    if (i < 0 || i >= static_cast<int>(maxSpeed.size())) return std::numeric_limits<float>::max();
    return maxSpeed[static_cast<size_t>(i)];
}

void ZUVOCarControllerAI::ResetOvertakeOffsets() {
    overtakeOffsetX = overtakeOffsetX1 = overtakeOffsetX2 = overtakeOffsetX3 = 0.0f;
}

std::string ZUVOCarControllerAI::GetCarName() const {
    std::string name = gameObject()->GetName();
    // Repeats until no suffix is left, so "Car(Clone)(Clone)" gives "Car"; 7 is the length of
    // "(Clone)".
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    return name;
}

float ZUVOCarControllerAI::TimerStart() {
    startTime = engine::Time::Now();
    return startTime;
}

float ZUVOCarControllerAI::getEllapsedTime() {
    ellapsedTime = engine::Time::Now() - startTime;
    return ellapsedTime;
}

void ZUVOCarControllerAI::TriggerOnLapCompleted() {
    // The change is reported before the callbacks run.
    ZUVORaceState::StandingsChanged();
    onLapCompleted.Invoke();
    onLapCompletedValue.Invoke(std::min(Lap, ZUVORaceState::totalLaps));
}

void ZUVOCarControllerAI::TriggerOnPositionChanged() {
    onPositionChanged.Invoke();
}

void ZUVOCarControllerAI::TriggerOnWrongWayEvent(bool wWay) {
    // Listeners hear only of changes, so this may be called again and again with the same value.
    if (wWay == wrongWay) return;
    wrongWay = wWay;
    onWrongWay.Invoke(wWay);
}

// Each call makes a new child and points wheelsCenter at it, so Awake asks first whether one
// exists.
void ZUVOCarControllerAI::ZUVOWheelsCenter(const std::vector<Transform*>& frontWheels) {
    if (frontWheels.empty() || !frontWheels.front()) return;
    Transform& car = *transform();
    const Vec3 position = car.GetPosition();
    const engine::Quat rotation = car.GetRotation();
    // The pose is cleared because render bounds follow the world's axes, and a turned car would
    // enlarge and shift the box.
    car.SetPositionAndRotation(engine::kVecZero, engine::QuatOps::Identity());

    // The box begins as a point at the first wheel, which is why that wheel must not be null.
    engine::Bounds bounds{frontWheels.front()->GetPosition(), Vec3(0.0f)};
    engine::SceneObject* object = engine::SceneObject::Create("FrontZUVOWheelsCenter");
    for (Transform* wheel : frontWheels) {
        if (!wheel) continue;
        for (const engine::MeshRenderer* r :
             wheel->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
            bounds.Encapsulate(r->WorldBounds());
        }
    }
    object->transform().SetPosition(bounds.center);
    // Attached before the pose is restored, so the point then moves with the car to its real
    // place.
    object->transform().SetParent(&car);
    wheelsCenter = engine::Ref<engine::SceneObject>(object);

    car.SetRotation(rotation);
    car.SetPosition(position);
}
