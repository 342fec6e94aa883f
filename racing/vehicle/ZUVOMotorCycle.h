#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Rigidbody;
}

class ZUVOCarControllInput;
class ZUVOCarVisuals;
class ZUVOWheel;

// Keeps a two-wheeled vehicle upright, leans it into the steering and narrows its steering lock with
// speed.
class ZUVOMotorCycle : public engine::Component {
    KESTREL_COMPONENT(ZUVOMotorCycle, engine::Component)
public:
    float maxSpeedSteerAngle = 150.0f;  // km/h
    float maxSteerAngle = 30.0f;        // degrees
    float minSteerAngle = 1.0f;         // degrees
    float minLeanForceMultiplier = 5.0f;
    float maxLeamForceMultiplier = 35.0f;
    float maxLeanSpeed = 150.0f;  // km/h
    float minStabilizerForceMultplier = 1.0f;
    float maxStabilizerForceMultplier = 2.0f;
    float curSpeed = 0.0f;    // km/h
    float steerAngle = 0.0f;  // degrees, current front lock
    engine::Ref<ZUVOCarControllInput> carInput;
    engine::Ref<ZUVOWheel> wheelFront;
    engine::Ref<ZUVOWheel> wheelRear;
    engine::Ref<ZUVOCarVisuals> carVisuals;
    engine::Ref<engine::Rigidbody> myRigidbody;

    // The angle from one vector to another in degrees, signed by the axis.
    static float AngleSigned(engine::Vec3 from, engine::Vec3 to, engine::Vec3 axis);

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
};
