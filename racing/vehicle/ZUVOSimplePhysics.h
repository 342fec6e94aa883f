#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class PhysicMaterial;
class Rigidbody;
class Transform;
}  // namespace engine

class ZUVOCarControllInput;
class ZUVODrivetrain;

// A whole-body car model in place of the per-wheel tyres: one drive force along the heading, a grip
// force that cancels sideways sliding, yaw damping, steering by turning the body and a brake force.
// It takes the hub's inputs and the drivetrain's torque through their hooks, and switches the car's
// wheels off.
class ZUVOSimplePhysics : public engine::Component {
    KESTREL_COMPONENT(ZUVOSimplePhysics, engine::Component)
public:
    enum class DrivetrainType { FWD = 0, RWD = 1, AWD = 2 };

    DrivetrainType drivetrainType = DrivetrainType::RWD;
    float wheelRadius = 0.31f;  // m
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::Transform> myTransform;
    float engineTorque = 0.0f;
    float ratio = 0.0f;
    engine::Ref<ZUVODrivetrain> drivetrain;
    engine::Ref<ZUVOCarControllInput> carInputs;
    float currentTireForce = 0.0f;
    float wheelSpinSpeed = 0.0f;  // rad/s
    float engineWheelSpeedDiff = 0.0f;
    std::shared_ptr<engine::PhysicMaterial> contactMaterial;  // set by ZUVOGroundCheck
    engine::Vec3 velo{0.0f};
    std::vector<engine::Ref<engine::Rigidbody>> bodies;
    engine::Vec3 tempVec{0.0f};
    engine::Vec3 flatVelo{0.0f};
    engine::Vec3 flatDir{0.0f};
    float slideSpeed = 0.0f;  // m/s
    engine::Vec3 engineForce{0.0f};
    float actualGrip = 0.0f;
    engine::Vec3 impulse{0.0f};
    engine::Vec3 dir{0.0f};
    float steering = 0.0f;
    bool onGround = false;  // set by ZUVOGroundCheck
    float myAccel = 0.0f, lastSpeed = 0.0f;
    float speed = 0.0f;  // m/s
    engine::Vec3 vector3F = engine::kVecForward;
    float mySpeed = 0.0f;
    float steerSpeed = 3.0f;  // degrees of yaw per physics step at full steering
    float lateralGripHighSpeed = 1.0f;
    float lateralGripLowSpeed = 1.0f;
    float antiSpinMultiplier = 1.0f;
    float minSpeedToSteer = 0.2f;  // m/s
    float brake = 0.0f;
    float brakeTorque = 150.0f;
    float longitudinalMaxForce = 150.0f;
    float rotation = 0.0f;  // accumulated wheel spin for the visuals, rad
    engine::Vec3 localspeed{0.0f};
    engine::Vec3 vector3R = engine::kVecRight;
    float longSlip = 0.0f;     // 0..20
    float lateralSlip = 0.0f;  // |slideSpeed| / 3
    float halfMaxTireForce = 0.0f;

    void GetTorqueAndRatio(float torque, float gearRatio);
    void EngingeSpeedUpdate(float& result, float engineSpeed);
    void GetInputs(float steer, float throttle, float brakeInput, float handbrake);
    void SuperSimplePhysicsUpdate();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
};
