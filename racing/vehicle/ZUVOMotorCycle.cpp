/*
 * Balances and leans a two-wheeler by torque about its forward axis, and narrows its steering as
 * speed rises. Start picks the front and rear wheels from the input hub; without both, the physics
 * step does nothing. FixedUpdate stores the speed in km/h, which Update uses to set the steering
 * limit.
 */
#include "racing/vehicle/ZUVOMotorCycle.h"

#include <cmath>

#include "platform/engine/Trig.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOCarVisuals.h"
#include "racing/vehicle/ZUVOWheel.h"

using namespace engine;

KESTREL_REGISTER(ZUVOMotorCycle) {
    KESTREL_FIELDS(ZUVOMotorCycle, maxSpeedSteerAngle, maxSteerAngle, minSteerAngle, minLeanForceMultiplier,
                   maxLeamForceMultiplier, maxLeanSpeed, minStabilizerForceMultplier,
                   maxStabilizerForceMultplier, curSpeed, steerAngle);
}

// Signed angle in degrees, -180 to 180: the cross product along the axis gives the sine part, the
// dot product the cosine part.
float ZUVOMotorCycle::AngleSigned(Vec3 from, Vec3 to, Vec3 axis) {
    return Trig::Atan2(glm::dot(axis, VecOps::Cross(from, to)), glm::dot(from, to)) * 57.29578f;
}

void ZUVOMotorCycle::Start() {
    myRigidbody = Ref<Rigidbody>(GetComponent<Rigidbody>());
    carInput = Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());
    carVisuals = Ref<ZUVOCarVisuals>(GetComponent<ZUVOCarVisuals>());
    const ZUVOCarControllInput* hub = carInput.Get();
    if (!hub) return;
    for (const Ref<ZUVOWheel>& w : hub->wheels) {
        if (!w) continue;
        if (w->isFront) {
            wheelFront = w;
            // Seeds the limit from the wheel, so the first Update writes the wheel's own value
            // back.
            steerAngle = w->GetMaxSteeringAngle();
        } else {
            wheelRear = w;
        }
    }
}

void ZUVOMotorCycle::FixedUpdate() {
    const ZUVOCarControllInput* hub = carInput.Get();
    Rigidbody* b = myRigidbody.Get();
    ZUVOWheel* front = wheelFront.Get();
    ZUVOWheel* rear = wheelRear.Get();
    if (!hub || !b || !front || !rear) return;
    curSpeed = hub->carSpeed * 3.6f;
    if (curSpeed > 50.0f) b->angularDrag = front->GetOnGround() ? 8.0f : 3.0f;
    if (!(front->GetOnGround() && rear->GetOnGround())) return;
    const Transform& t = *transform();
    const float a = AngleSigned(kVecUp, t.Up(), t.Forward());
    const float s = hub->inputSteer;
    if (a != 0.0f) {
        // Stabilizing is strongest when slow and not steering: at 25 km/h with half steer the
        // blend is 0.5 * 0.5 = 0.25.
        const float k = Mathf::Lerp(minStabilizerForceMultplier, maxStabilizerForceMultplier,
                                    (1.0f - std::fabs(s)) * (1.0f - curSpeed / 50.0f));
        // The negative divisor turns the torque against the lean.
        b->AddTorque(t.Forward() * (b->mass * k * (a / -10.0f)));
        if (std::fabs(a) < 45.0f && curSpeed > 10.0f) {
            // The blend reduces to (curSpeed + 15) / maxLeanSpeed - |a| / 45, so steering leans
            // the bike harder with speed and less as it tips.
            const float l =
                Mathf::Lerp(-minLeanForceMultiplier, -maxLeamForceMultiplier,
                            (1.0f - std::fabs(a) / 45.0f) - (1.0f - (curSpeed + 15.0f) / maxLeanSpeed));
            b->AddTorque(t.Forward() * (b->mass * l * s));
        }
    }
    // Replaces the drag set above once both wheels touch; a 30 degree lean gives 4.5.
    b->angularDrag = Mathf::Lerp(1.0f, 8.0f, std::fabs(a) / 60.0f);
}

void ZUVOMotorCycle::Update() {
    ZUVOWheel* front = wheelFront.Get();
    if (!front) return;
    front->SetMaxSteeringAngle(steerAngle);
    if (ZUVOCarVisuals* v = carVisuals.Get()) v->steeringZUVOWheelMaxAngle = steerAngle;
    // Takes effect on the next Update; maxSpeedSteerAngle is the speed in km/h at which the limit
    // reaches minSteerAngle.
    steerAngle = Mathf::Lerp(minSteerAngle, maxSteerAngle, 1.0f - curSpeed / maxSpeedSteerAngle);
}
