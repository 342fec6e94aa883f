#include "racing/ai/driver/ZUVOCarControllerAI.h"

#include <algorithm>
#include <limits>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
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
    KESTREL_METHODS(ZUVOCarControllerAI, GetPosition, SetPosition, GetLap, SetLap, GetEndRace,
                    GetMaxSpeedEspec, GetCurrentWaypointS, GetCurrentWaypoint, GetLapCompletionPercentage,
                    FlipCar, Initialize, GetEllapsedTime, GetTotalTime, GetFastestLapTime, GetCarName,
                    SetHFactorExternalPhysics, SetClFactorExternalPhysics, SetWingaFactorExternalPhysics,
                    SetMaxSteerLockExternalPhysics, TriggerOnWrongWayEvent, GetMaxRpms, GetStucked,
                    GetCurrentLapTime, GetCurrentTotalRaceTime, DisableSpeedRestriction);
}

ZUVOCarControllerAI::ZUVOCarControllerAI() : gravity(-engine::Physics::Gravity().y) {}

void ZUVOCarControllerAI::Awake() {
    myBody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    drivetrain = engine::Ref<ZUVODrivetrain>(GetComponentInChildren<ZUVODrivetrain>());
    myTransform = engine::Ref<Transform>(transform());
    carInputs = engine::Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());

    ZUVOManager* race = engine::SceneObject::FindObjectOfType<ZUVOManager>();
    if (!currentWaypointTransform) {
        engine::SceneObject* marker = engine::SceneObject::Create(std::to_string(transform()->InstanceId()) +
                                                                  "_CurrentWP_" + gameObject()->GetName());
        if (race) marker->transform().SetParent(race->transform());
        currentWaypointTransform = engine::Ref<Transform>(&marker->transform());
    }
    navigateToWaypoints = engine::Ref<ZUVONavigateTWaypoints>(GetComponent<ZUVONavigateTWaypoints>());
    if (race) waypointscharged = race->waypointsManager;
    if (!waypointscharged)
        waypointscharged = engine::Ref<ZUVOWPManager>(engine::SceneObject::FindObjectOfType<ZUVOWPManager>());
    if (waypointscharged) {
        int points = track::Count(waypointscharged->waypointsSerialized);
        if (race) {
            for (const auto& sub : race->mainManager)
                points = std::max(points, track::Count(sub.waypointsSerialized));
        }
        maxSpeed.assign(static_cast<size_t>(points), 0.0f);
        currentWaypointTransform->SetParent(waypointscharged->transform());
    }
}

void ZUVOCarControllerAI::Start() {
    // A navigator added after the driver woke is picked up here.
    if (!navigateToWaypoints)
        navigateToWaypoints = engine::Ref<ZUVONavigateTWaypoints>(GetComponent<ZUVONavigateTWaypoints>());
    carSize();
    if (carInputs) {
        if (wheels.empty()) wheels = carInputs->wheels;
        if (maxSteerLock == 0.0f && !isExternalCarPhysics) maxSteerLock = carInputs->maxSteerLock;
    }
    if (!wing) wing = engine::Ref<ZUVOWing>(GetComponentInChildren<ZUVOWing>());
    if (!isExternalCarPhysics) {
        float lift = 0.0f;
        for (ZUVOWing* w : gameObject()->GetComponentsInChildren<ZUVOWing>()) lift += w->liftCoefficient;
        if (lift != 0.0f) cl = lift;
        if (wing) wingca = wing->liftCoefficient * wing->area;
        if (const auto* aero = GetComponentInChildren<ZUVOAerodynamicResistance>()) CW = aero->coefficients.z;
        if (maxSteerLock == 0.0f) {
            for (const auto& w : wheels)
                if (w) maxSteerLock = std::max(maxSteerLock, w->maxSteeringAngle);
        }
    }
    CA = h * cl + wingca;
    mass = myBody ? myBody->mass : mass;
    if (drivetrain && drivetrain->fuelTankBody) mass += drivetrain->fuelTankBody->mass;
    if (!wheelsCenter && !wheels.empty()) {
        std::vector<Transform*> front;
        for (const auto& w : wheels)
            if (w && !w->wheelPosition.empty() && w->wheelPosition[0] == 'F') front.push_back(w->transform());
        if (!front.empty()) ZUVOWheelsCenter(front);
    }
    if (!isExternalCarPhysics) {
        doitOnce = false;
        getFriction();
        doitOnce = true;
    } else if (!kFriction) {
        kFriction = track::NewArray<float>(2, 1.0f);
    }
    mu = track::At(kFriction, 0, 1.0f) * CorneringSpeedFactor;
    originalAutoBrake = autoBrake;
    getOpponents();
    if (player1IndexDAC == -1) enableDAC = false;
    UpdateOppQuantity();
    ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    if (!nav) return;
    const int n = track::Count(nav->waypoints);
    nav->currentWaypoint = getNearestWayppoint(nav->waypoints);
    nav->currentWaypointsForSpeed = nav->currentWaypoint + n / 5;
    if (nav->currentWaypointsForSpeed >= n) nav->currentWaypointsForSpeed -= n;
    nav->lastWaypointsForSpeed = nav->currentWaypointB = nav->currentWaypointS = nav->currentWaypoint;
    nav->currentWaypointLeft = nav->currentWaypointLeftOnCar =
        track::At(ZUVOWPManager::currentWaypointLeft, nav->currentWaypoint);
    nav->currentWaypointRight = nav->currentWaypointRightOnCar =
        track::At(ZUVOWPManager::currentWaypointRight, nav->currentWaypoint);
}

void ZUVOCarControllerAI::OnDestroy() {
    if (currentWaypointTransform) engine::SceneObject::Destroy(currentWaypointTransform->gameObject());
}

void ZUVOCarControllerAI::Initialize() {
    if (!navigateToWaypoints)
        navigateToWaypoints = engine::Ref<ZUVONavigateTWaypoints>(GetComponent<ZUVONavigateTWaypoints>());
    if (navigateToWaypoints) navigateToWaypoints->Initialize();
    myDistance = startTime = ellapsedTime = totalTime = fastestLapTime = lookAheadDistance = 0.0f;
    ResetOvertakeOffsets();
    tyreWear = 0.0f;
    racePosition = currentCheckPoint = 0;
    Lap = 1;
    tireSlipAngle = endRace = alreadyPit = yellowFlag = false;
    Stucked = justUnstucked = justOnceTimeStart = isPitting = wasJumping = overrideAutoBrake = false;
    resetTimer = resetTimer1 = timerTyreChange = maxSpeedPit = 0.0f;
    throttle = brake = steering = angleSteer = inputTorque = 0.0f;
    obstacleAvoidOffset = 0.0f;
    steerF = 1.0f;
    lastVelocity = Vec3(0.0f);
    doitOnce = false;
    Awake();
    Start();
}

void ZUVOCarControllerAI::carSize() {
    const engine::Bounds bounds = carInputs ? carInputs->carSize : engine::Bounds{};
    Transform& car = *transform();
    const engine::Quat rotation = car.GetRotation();
    const Vec3 position = car.GetPosition();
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

float ZUVOCarControllerAI::GetMaxSpeed(int i, float radius, const TransformList& line) const {
    return SpeedLimit(i, radius, line, nullptr, false);
}

float ZUVOCarControllerAI::GetMaxSpeed(int i, float radius, const TransformList& line,
                                       const FloatArray& bankAngles) const {
    return SpeedLimit(i, radius, line, &bankAngles, true);
}

float ZUVOCarControllerAI::SpeedLimit(int i, float radius, const TransformList& line,
                                      const FloatArray* bankAngles, bool banked) const {
    constexpr float kNone = std::numeric_limits<float>::max();
    const Transform* point = track::Point(line, i);
    if (i < 0 || i >= track::Count(line)) return kNone;
    float crest = kNone;
    if (!(carInputs && carInputs->GetGoPits())) {
        const FloatArray& hills = navigateToWaypoints ? navigateToWaypoints->radiusHill : FloatArray{};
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
    theta *= 0.017453292f;
    if (std::isnan(radius)) return kNone;
    const float t = std::tan(theta);
    float corner = std::sqrt(gravity * radius * (t + mu) / (1.0f - mu * t));
    if (std::isnan(corner)) corner = kNone;
    return crest < kNone ? crest : corner;
}

float ZUVOCarControllerAI::GetLookahead() const {
    const float speed = GetCarSpeed();
    const float top = GetTopSpeed();
    return LookAheadConst +
           speed * LOOKAHEAD_FACTOR * engine::Mathf::Clamp(top != 0.0f ? speed / top : 1.0f, 0.1f, 1.0f);
}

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
    for (const engine::RaycastHit& hit :
         engine::Physics::SphereCastAll(spot + Vec3(0.0f, 5.0f, 0.0f), 1.2f * std::max(carDepth, 0.1f),
                                        Vec3(0.0f, -1.0f, 0.0f), respawnHeight + 10.0f)) {
        const Transform* t = hit.transform();
        const Transform* root = t ? const_cast<Transform*>(t)->Root() : nullptr;
        if (root && root != transform() && root->gameObject()->CompareTag("Player")) {
            resetTimer = resetTime - 0.1f;
            Stucked = false;
            return false;
        }
    }
    const Vec3 forward = point ? point->Forward() : transform()->Forward();
    Vec3 flat = forward;
    if (!point) flat.y = 0.0f;
    if (glm::length(flat) < 1e-4f) flat = engine::kVecForward;
    transform()->SetPositionAndRotation(spot, engine::QuatOps::LookRotation(glm::normalize(flat)));
    if (myBody) {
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
    return true;
}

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

int ZUVOCarControllerAI::GetLap() const {
    return std::min(Lap, ZUVORaceState::totalLaps);
}

Transform* ZUVOCarControllerAI::GetCenter() const {
    return center ? &center->transform() : nullptr;
}

float ZUVOCarControllerAI::GetMaxSpeedEspec(int i) const {
    if (i < 0 || i >= static_cast<int>(maxSpeed.size())) return std::numeric_limits<float>::max();
    return maxSpeed[static_cast<size_t>(i)];
}

void ZUVOCarControllerAI::ResetOvertakeOffsets() {
    overtakeOffsetX = overtakeOffsetX1 = overtakeOffsetX2 = overtakeOffsetX3 = 0.0f;
}

std::string ZUVOCarControllerAI::GetCarName() const {
    std::string name = gameObject()->GetName();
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
    ZUVORaceState::StandingsChanged();
    onLapCompleted.Invoke();
    onLapCompletedValue.Invoke(std::min(Lap, ZUVORaceState::totalLaps));
}

void ZUVOCarControllerAI::TriggerOnPositionChanged() {
    onPositionChanged.Invoke();
}

void ZUVOCarControllerAI::TriggerOnWrongWayEvent(bool wWay) {
    if (wWay == wrongWay) return;
    wrongWay = wWay;
    onWrongWay.Invoke(wWay);
}

void ZUVOCarControllerAI::ZUVOWheelsCenter(const std::vector<Transform*>& frontWheels) {
    if (frontWheels.empty() || !frontWheels.front()) return;
    Transform& car = *transform();
    const Vec3 position = car.GetPosition();
    const engine::Quat rotation = car.GetRotation();
    car.SetPositionAndRotation(engine::kVecZero, engine::QuatOps::Identity());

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
    object->transform().SetParent(&car);
    wheelsCenter = engine::Ref<engine::SceneObject>(object);

    car.SetRotation(rotation);
    car.SetPosition(position);
}
