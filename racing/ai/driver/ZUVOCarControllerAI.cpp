#include "racing/ai/driver/ZUVOCarControllerAI.h"

#include <algorithm>
#include <limits>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/MeshRenderer.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/race/standings/ZUVOStatistics.h"

using AI = ZUVOCarControllerAI;
using engine::Transform;
using engine::Vec3;

KESTREL_REGISTER(ZUVOCarControllerAI) {
    t.Field("pitNumber", &AI::pitNumber);
    t.Field("driverName", &AI::driverName);
    t.Field("LOOKAHEAD_FACTOR", &AI::LOOKAHEAD_FACTOR);
    t.Field("CorneringSpeedFactor", &AI::CorneringSpeedFactor);
    t.Field("currentWaypointTransform", &AI::currentWaypointTransform);
    t.Field("myDistance", &AI::myDistance);
    t.Field("maxSpeed", &AI::maxSpeed);
    t.Field("kFriction", &AI::kFriction);
    t.Field("Lap", &AI::Lap);
    t.Field("Position", &AI::Position);
    t.Field("maxSteerLock", &AI::maxSteerLock);
    t.Field("CA", &AI::CA);
    t.Field("gravity", &AI::gravity);
    t.Field("h", &AI::h);
    t.Field("cl", &AI::cl);
    t.Field("wingca", &AI::wingca);
    t.Field("mu", &AI::mu);
    t.Field("CW", &AI::CW);
    t.Field("carDepth", &AI::carDepth);
    t.Field("carWidth", &AI::carWidth);
    t.Field("carHeight", &AI::carHeight);
    t.Field("myPit", &AI::myPit);
    t.Field("startTime", &AI::startTime);
    t.Field("ellapsedTime", &AI::ellapsedTime);
    t.Field("totalTime", &AI::totalTime);
    t.Field("endRace", &AI::endRace);
    t.Field("fastestLapTime", &AI::fastestLapTime);
    t.Field("yellowFlag", &AI::yellowFlag);
    t.Field("firstWaypointSpdRest", &AI::firstWaypointSpdRest);
    t.Field("lastWaypointSpdRest", &AI::lastWaypointSpdRest);
    t.Field("spdLimit", &AI::spdLimit);
    t.Field("driveThroughPits", &AI::driveThroughPits);
    t.Field("wrongWay", &AI::wrongWay);
    t.Field("racePosition", &AI::racePosition);
    t.Field("rollingStart", &AI::rollingStart);
    t.Field("currentCheckPoint", &AI::currentCheckPoint);
    t.Field("alreadyPit", &AI::alreadyPit);
    t.Field("lookAheadDistance", &AI::lookAheadDistance);
    t.Field("LookAheadConst", &AI::LookAheadConst);
    t.Field("isExternalCarPhysics", &AI::isExternalCarPhysics);
    t.Field("respawnHeight", &AI::respawnHeight);
    t.Field("respawnOutOfLimitMaxDistance", &AI::respawnOutOfLimitMaxDistance);
    t.Field("isPlayer", &AI::isPlayer);
    t.Method("GetPosition", &AI::GetPosition);
    t.Method("SetPosition", &AI::SetPosition);
    t.Method("GetLap", &AI::GetLap);
    t.Method("SetLap", &AI::SetLap);
    t.Method("GetEndRace", &AI::GetEndRace);
    t.Method("GetMaxSpeedEspec", &AI::GetMaxSpeedEspec);
    t.Method("GetEllapsedTime", &AI::GetEllapsedTime);
    t.Method("GetTotalTime", &AI::GetTotalTime);
    t.Method("GetFastestLapTime", &AI::GetFastestLapTime);
    t.Method("GetCarName", &AI::GetCarName);
    t.Method("SetHFactorExternalPhysics", &AI::SetHFactorExternalPhysics);
    t.Method("SetClFactorExternalPhysics", &AI::SetClFactorExternalPhysics);
    t.Method("SetWingaFactorExternalPhysics", &AI::SetWingaFactorExternalPhysics);
    t.Method("SetMaxSteerLockExternalPhysics", &AI::SetMaxSteerLockExternalPhysics);
    t.Method("TriggerOnWrongWayEvent", &AI::TriggerOnWrongWayEvent);
}

ZUVOCarControllerAI::ZUVOCarControllerAI() : gravity(-engine::Physics::Gravity().y) {}

int ZUVOCarControllerAI::GetLap() const {
    return std::min(Lap, ZUVOStatistics::totalLaps);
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
    ZUVOStatistics::ForceStandingsUpdate();
    onLapCompleted.Invoke();
    onLapCompletedValue.Invoke(std::min(Lap, ZUVOStatistics::totalLaps));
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
