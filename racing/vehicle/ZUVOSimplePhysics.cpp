/*
 * Moves the car as a single rigid body. Awake marks the hub and the drivetrain as using this model
 * and disables the wheels with their colliders; Start then hooks into both, so that torque, gear
 * ratio, steering and brake are stored here as they arrive. Each physics step
 * SuperSimplePhysicsUpdate turns the stored values and the body's velocity into forces, and
 * FixedUpdate applies them only while onGround is set. The slip figures are shared: the engine
 * speed hook raises longSlip, and the physics step lowers or replaces it.
 */
#include "racing/vehicle/ZUVOSimplePhysics.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicMaterial.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/WheelCollider.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOClock.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVOWheel.h"

using namespace engine;

KESTREL_REGISTER(ZUVOSimplePhysics) {
    KESTREL_FIELDS(ZUVOSimplePhysics, drivetrainType, wheelRadius, engineTorque, ratio, steering, onGround,
                   steerSpeed, lateralGripHighSpeed, lateralGripLowSpeed, antiSpinMultiplier, minSpeedToSteer,
                   brake, brakeTorque, longitudinalMaxForce, rotation, longSlip, lateralSlip, slideSpeed,
                   mySpeed);
    KESTREL_METHODS(ZUVOSimplePhysics, GetInputs);
}

namespace {
// Zero counts as positive, so a zero ratio still advances the visual rotation.
float Sign(float x) {
    return x >= 0.0f ? 1.0f : -1.0f;
}
}  // namespace

void ZUVOSimplePhysics::Awake() {
    // A disabled component must leave the wheels working, so it returns before touching them.
    if (!IsEnabled()) return;
    drivetrain = Ref<ZUVODrivetrain>(GetComponent<ZUVODrivetrain>());
    carInputs = Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());
    body = Ref<Rigidbody>(GetComponent<Rigidbody>());
    myTransform = Ref<Transform>(transform());
    ZUVOCarControllInput* hub = carInputs.Get();
    if (!hub) return;
    hub->useSimplePhysics = true;
    if (ZUVODrivetrain* d = drivetrain.Get()) d->useSimplePhysics = true;
    std::vector<ZUVOWheel*> found;
    for (const Ref<ZUVOWheel>& w : hub->wheels) {
        if (w) found.push_back(w.Get());
    }
    // The children are searched only when the hub lists no usable wheel.
    if (found.empty()) found = gameObject()->GetComponentsInChildren<ZUVOWheel>();
    for (ZUVOWheel* w : found) {
        w->SetEnabled(false);
        if (Collider* c = w->gameObject()->GetComponent<Collider>()) c->SetEnabled(false);
        if (WheelCollider* c = w->gameObject()->GetComponent<WheelCollider>()) c->SetEnabled(false);
    }
}

void ZUVOSimplePhysics::Start() {
    halfMaxTireForce = longitudinalMaxForce * 0.5f;
    if (ZUVODrivetrain* d = drivetrain.Get()) {
        d->onEngineSpeedUpdate = [this](float& result, float engineSpeed) {
            EngingeSpeedUpdate(result, engineSpeed);
        };
        d->onEngineTorqueUpdate = [this](float torque, float r) { GetTorqueAndRatio(torque, r); };
    }
    if (ZUVOCarControllInput* hub = carInputs.Get()) {
        hub->onInputsUpdate = [this](float s, float t, float b, float h) { GetInputs(s, t, b, h); };
    }
    // A grip of 1 already cancels the whole sideways speed in one step at friction 1; more would
    // push the car back the other way.
    lateralGripHighSpeed = std::min(lateralGripHighSpeed, 1.0f);
}

void ZUVOSimplePhysics::GetTorqueAndRatio(float torque, float gearRatio) {
    engineTorque = torque;
    ratio = gearRatio;
}

void ZUVOSimplePhysics::EngingeSpeedUpdate(float& result, float engineSpeed) {
    wheelSpinSpeed = engineSpeed / ratio;
    // The wheel rate that matches the ground speed, taken as at least 1 m/s. At 10 m/s and a
    // radius of 0.31 it is 32.3 rad/s; a wheelSpinSpeed of 40 then gives a difference of 0.19 and
    // a result of about 33.8.
    float g = std::max(localspeed.z, 1.0f) / wheelRadius;
    if (!std::isfinite(g)) g = 0.0f;
    engineWheelSpeedDiff = (wheelSpinSpeed - g) / std::max(wheelSpinSpeed, 1.0f);
    longSlip = Mathf::Clamp(longSlip + engineWheelSpeedDiff, 0.0f, 20.0f);
    result = wheelSpinSpeed - g * engineWheelSpeedDiff;
}

void ZUVOSimplePhysics::GetInputs(float steer, float, float brakeInput, float handbrake) {
    steering = steer;
    // The throttle is ignored because drive arrives as torque through GetTorqueAndRatio.
    brake = Mathf::Clamp(brakeInput + handbrake, 0.0f, 1.0f);
}

void ZUVOSimplePhysics::SuperSimplePhysicsUpdate() {
    Rigidbody& b = *body;
    const Transform& t = *transform();
    velo = b.GetVelocity();
    localspeed = t.InverseTransformDirection(velo);
    flatVelo = Vec3(velo.x, 0.0f, velo.z);
    dir = t.TransformDirection(vector3F);
    flatDir = VecOps::Normalized(Vec3(dir.x, 0.0f, dir.z));
    const Vec3 R = t.TransformDirection(vector3R);
    slideSpeed = glm::dot(R, flatVelo);
    speed = mySpeed = glm::length(flatVelo);

    // Above 0.2 m/s torque is held to longitudinalMaxForce, and longSlip stays up while the cap is
    // hit. At or below that speed torque is doubled and left uncapped to get the car moving.
    if (engineTorque > longitudinalMaxForce && mySpeed > 0.2f) {
        longSlip = std::min(longSlip, 20.0f);
        engineTorque = longitudinalMaxForce;
    } else {
        if (mySpeed <= 0.2f) engineTorque *= 2.0f;
        longSlip = std::min(longSlip, 20.0f);
        if (longSlip > 0.0f) longSlip = std::max(longSlip - 1.5f, 0.0f);
    }
    const float f = contactMaterial ? contactMaterial->dynamicFriction : 1.0f;
    // Wheel slip costs at most a tenth of the drive force.
    currentTireForce = f * engineTorque * (1.0f - Mathf::Clamp(engineWheelSpeedDiff, 0.0f, 0.1f));
    if (currentTireForce < 0.0f) currentTireForce = 1.0f;
    engineForce = ratio == 0.0f ? kVecZero : flatDir * (ratio * currentTireForce / wheelRadius);
    lateralSlip = std::fabs(slideSpeed / 3.0f);
    // The blend is half way at 25 m/s and reaches the high speed grip at 50 m/s.
    actualGrip = f * Mathf::Lerp(lateralGripLowSpeed, lateralGripHighSpeed, mySpeed * 0.02f);
    // Dividing by the step length makes a force that removes actualGrip times the slide speed
    // within one step.
    impulse = R * (-actualGrip * b.mass * slideSpeed / Time::FixedDeltaTime());
}

void ZUVOSimplePhysics::FixedUpdate() {
    Rigidbody* b = body.Get();
    if (!b) return;
    // Runs in the air too, so the engine speed hook keeps reading a current localspeed.
    SuperSimplePhysicsUpdate();
    if (!onGround) return;
    const float dt = Time::FixedDeltaTime();
    const float k = zuvo::StepScale();
    b->AddForce(engineForce * k);
    const float forward = localspeed.z;
    if (mySpeed > minSpeedToSteer) {
        // The sign reverses the yaw when rolling backwards, as a steered car does.
        const Quat turn = QuatOps::AngleAxis(Sign(forward) * steerSpeed * steering, kVecUp);
        b->MoveRotation(b->GetRotation() * turn);
    }
    const float speedSq = glm::dot(velo, velo);
    const bool stopping = brake != 0.0f && speedSq <= 1.0f;
    if (brake > 0.0f && speedSq > 1.0f) {
        const float bt = brakeTorque * brake;
        if (bt > halfMaxTireForce) {
            // With the defaults and a brake of 0.8, bt is 120 against a half force of 75, so at 10
            // m/s or more longSlip becomes 0.6.
            longSlip = std::min(
                (bt - halfMaxTireForce) * Mathf::Clamp(speed / 10.0f, 0.0f, 1.0f) / halfMaxTireForce, 20.0f);
        }
        b->AddForce(-flatDir * Sign(forward) * brakeTorque * 10.0f * b->mass * brake * dt * k);
    } else if (brake > 0.0f) {
        b->AddTorque(-b->GetAngularVelocity() * b->mass * 10.0f);
        // At full brake this takes away all the remaining velocity in one step, which holds the
        // car still.
        b->AddForce((-velo / dt) * b->mass * brake);
    }
    // The holding force above already covers sideways motion, so adding the grip force would
    // cancel it twice.
    if (!stopping) {
        b->AddTorque(-Vec3(0.0f, b->GetAngularVelocity().y, 0.0f) * b->mass * 10.0f * antiSpinMultiplier);
        b->AddForce(impulse);
    }
    rotation += Sign(ratio) * mySpeed * 1.6f * dt;
}
