#include "platform/traffic/TrafficCar.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Trig.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/traffic/TrafficLane.h"

namespace traffic {

KESTREL_REGISTER(TrafficCar) {
    KESTREL_FIELDS(TrafficCar, speedFactor, acceleration, braking, lookAhead, stopGap, length,
                   crashImpactSpeed, cornerSpeed, lane, distance, speed, targetSpeed, crashed, crashedTime,
                   stoppedTime, obstacleGap);
    KESTREL_METHODS(TrafficCar, Crash);
}

namespace {

// Upright while it drives: the body may only turn about the vertical.
const engine::RigidbodyConstraints kDriving =
    engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ;

constexpr float kKmh = 3.6f;  // km/h per m/s

}  // namespace

void TrafficCar::Awake() {
    if (engine::Rigidbody* body = Body()) body->constraints = kDriving;
}

engine::Rigidbody* TrafficCar::Body() const {
    return GetComponent<engine::Rigidbody>();
}

engine::Vec3 TrafficCar::LaneDirection() const {
    return laneDirection_;
}

void TrafficCar::PlaceOnLane(TrafficLane* onLane, float atDistance) {
    lane = onLane;
    distance = atDistance;
    crashed = false;
    crashedTime = stoppedTime = 0.0f;
    obstacleGap = -1.0f;
    if (!onLane) return;
    engine::Vec3 direction;
    const engine::Vec3 at = onLane->PointAt(atDistance, &direction);
    laneDirection_ = direction;
    speed = targetSpeed = onLane->speedLimit * speedFactor;
    transform()->SetPositionAndRotation(at, engine::QuatOps::LookRotation(direction));
    if (engine::Rigidbody* body = Body()) {
        body->constraints = kDriving;
        body->SetVelocity(direction * (speed / kKmh));
        body->SetAngularVelocity(engine::Vec3(0.0f));
    }
}

void TrafficCar::Crash() {
    if (crashed) return;
    crashed = true;
    crashedTime = 0.0f;
    speed = targetSpeed = 0.0f;
    if (engine::Rigidbody* body = Body()) body->constraints = engine::RigidbodyConstraints::None;
}

void TrafficCar::OnCollisionEnter(const engine::Collision& collision) {
    // The ground and walls have no body: only a hit by another car (or anything moving) counts.
    if (!collision.rigidbody || crashed) return;
    if (glm::length(collision.relativeVelocity) >= crashImpactSpeed) Crash();
}

void TrafficCar::Drive(float dt, float gap) {
    obstacleGap = gap;
    if (crashed) {
        crashedTime += dt;
        return;
    }
    TrafficLane* l = lane.Get();
    engine::Rigidbody* body = Body();
    if (!l || !body || dt <= 0.0f) return;

    // Where the car is along its lane, from where the body really is (it may have been pushed).
    const engine::Vec3 position = body->GetPosition();
    distance = l->Project(position);
    engine::Vec3 here;
    l->PointAt(distance, &here);
    laneDirection_ = here;

    // Aim a little way down the lane, further the faster it goes.
    const float aim = std::max(4.0f, speed / kKmh * 0.8f);
    const engine::Vec3 target = l->PointAt(distance + aim);
    engine::Vec3 toTarget = target - position;
    toTarget.y = 0.0f;
    const float toTargetLength = glm::length(toTarget);
    const engine::Vec3 heading = toTargetLength > 0.01f ? toTarget / toTargetLength : here;

    // Speed: the lane's, less in a sharp turn, and what stops it short of the obstacle ahead.
    float want = l->speedLimit * speedFactor;
    engine::Vec3 facing = transform()->Forward();
    facing.y = 0.0f;
    if (glm::length(facing) > 0.01f) facing = glm::normalize(facing);
    if (glm::dot(facing, heading) < 0.85f) want = std::min(want, cornerSpeed);
    // A sharp turn of the lane ahead: slow down in time to take it at the corner speed.
    for (float ahead = 5.0f; ahead <= lookAhead; ahead += 5.0f) {
        engine::Vec3 there;
        l->PointAt(distance + ahead, &there);
        if (glm::dot(here, there) >= 0.85f) continue;
        const float corner = cornerSpeed / kKmh;
        want =
            std::min(want, std::sqrt(corner * corner + 2.0f * braking * std::max(0.0f, ahead - 5.0f)) * kKmh);
        break;
    }
    if (gap >= 0.0f) {
        const float room = std::max(0.0f, gap - stopGap);  // m
        want = std::min(want, std::sqrt(2.0f * braking * room) * kKmh);
    }
    targetSpeed = want;
    const float change = (want > speed ? acceleration : braking) * kKmh * dt;
    speed = engine::Mathf::MoveTowards(speed, want, change);
    stoppedTime = speed < 1.0f ? stoppedTime + dt : 0.0f;

    // Drive: horizontal velocity along the heading, the vertical left to gravity; turn to face it.
    const engine::Vec3 v = body->GetVelocity();
    body->SetVelocity(heading * (speed / kKmh) + engine::Vec3(0.0f, std::min(v.y, 0.0f), 0.0f));
    const float yaw = engine::QuatOps::EulerAngles(transform()->GetRotation()).y;
    const float wantYaw = engine::Trig::Atan2(heading.x, heading.z) * engine::Mathf::kRad2Deg;
    const float turn = engine::Mathf::DeltaAngle(yaw, wantYaw);  // degrees
    body->SetAngularVelocity(engine::Vec3(0.0f, turn * engine::Mathf::kDeg2Rad * 6.0f, 0.0f));
}

}  // namespace traffic
