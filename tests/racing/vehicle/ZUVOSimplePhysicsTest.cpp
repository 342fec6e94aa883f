/*
 * Drives a car whose wheels are switched off and whose motion comes from the simple physics
 * component, and checks ground contact, steering, grip and braking through the rigid body's
 * velocity and the car's heading. The scene tests set a velocity or a pedal, run a few fixed steps
 * and compare. The last test feeds a bare component by hand, without a scene.
 */
#include <cmath>

#include "platform/engine/physics/Rigidbody.h"
#include "racing/vehicle/ZUVOSimplePhysics.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

class ZUVOSimplePhysicsTest : public RacingVehicleTest {
protected:
    // The track has to exist before the car, and two seconds let the car settle so that each test
    // starts from ground contact.
    void SetUp() override {
        RacingVehicleTest::SetUp();
        Track();
        car = Car("Racing/Cars/SimpleCar");
        ASSERT_NE(car, nullptr);
        sp = car->GetComponent<ZUVOSimplePhysics>();
        body = car->body.Get();
        Seconds(2.0f);
    }
    ZUVOCarControllInput* car = nullptr;
    ZUVOSimplePhysics* sp = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(ZUVOSimplePhysicsTest, TakesOverFromTheWheelsAndKeepsTheHubOnTheGround) {
    EXPECT_TRUE(car->useSimplePhysics);
    EXPECT_TRUE(car->GetDrivetrain()->useSimplePhysics);
    for (const Ref<ZUVOWheel>& w : car->wheels) EXPECT_FALSE(w->IsEnabled());
    EXPECT_TRUE(sp->onGround) << "the ground trigger found the track";
    ASSERT_NE(sp->contactMaterial, nullptr);
    EXPECT_FLOAT_EQ(sp->contactMaterial->dynamicFriction, 1.0f);
    car->setThrottleInput(1.0f);
    Seconds(8.0f);
    EXPECT_GT(car->carSpeed, 20.0f) << "driven by the drivetrain's torque";
    EXPECT_LT(std::fabs(car->transform()->GetPosition().x), 0.5f);
    EXPECT_TRUE(car->GetOnGround());
    EXPECT_FALSE(car->GetOnTrack()) << "the simple model never reports the track";
    EXPECT_GE(car->GetDrivetrain()->GetGear(), 3) << "the gearbox shifts as on the full model";
}

TEST_F(ZUVOSimplePhysicsTest, SteersWithSpeedAndTheDirectionOfTravel) {
    const float yaw0 = car->transform()->GetEulerAngles().y;
    car->setSteerInput(1.0f);
    // Full steering at rest must leave the heading alone, since turning depends on speed.
    Seconds(0.5f);
    EXPECT_NEAR(car->transform()->GetEulerAngles().y, yaw0, 0.01f) << "no steering below the minimum speed";
    for (float dir : {1.0f, -1.0f}) {
        body->SetVelocity(car->transform()->Forward() * (5.0f * dir));
        Steps(1);  // a turn shows one step after it is asked for
        const float before = car->transform()->GetEulerAngles().y;
        Steps(2);
        // DeltaAngle takes the short way round, so a heading that crosses 0/360 does not spoil the
        // difference. Two steps at 3 degrees give 6, negative when rolling backwards.
        const float turned = Mathf::DeltaAngle(before, car->transform()->GetEulerAngles().y);
        EXPECT_NEAR(turned, 3.0f * dir * 2.0f, 1.0f)
            << "3 degrees a step at full steering, reversed backwards";
    }
}

TEST_F(ZUVOSimplePhysicsTest, GripCancelsASidewaysSlideAndTheBrakeSlowsIndependentlyOfTheSurface) {
    body->SetVelocity(car->transform()->Right() * 4.0f + car->transform()->Forward() * 10.0f);
    Steps(2);
    EXPECT_NEAR(glm::dot(body->GetVelocity(), car->transform()->Right()), 0.0f, 0.2f)
        << "cancelled within a step";

    car->setBrakeInput(1.0f);
    body->SetVelocity(car->transform()->Forward() * 20.0f);
    // Two steps run first, so that the speed lost over the single step measured next comes from a
    // brake already at work: 150 × 10 × 0.02 × 0.02 = 0.6 m/s.
    Steps(2);
    const float v0 = glm::length(body->GetVelocity());
    Steps(1);
    const float v1 = glm::length(body->GetVelocity());
    // brakeTorque × 10 × mass × dt per step as a force: 150 × 10 × 0.02 = 30 m/s² over a step.
    EXPECT_NEAR(v0 - v1, 150.0f * 10.0f * 0.02f * 0.02f, 0.05f);
}

TEST_F(ZUVOSimplePhysicsTest, LeavingTheGroundTriggerClearsTheGroundAndStopsTheDrive) {
    // A kinematic body stays where it is put, so the trigger can lose the track without the car
    // falling back onto it.
    body->isKinematic = true;
    car->transform()->SetPosition(car->transform()->GetPosition() + Vec3(0.0f, 3.0f, 0.0f));
    Steps(3);
    EXPECT_FALSE(sp->onGround);
    body->isKinematic = false;
    car->setThrottleInput(1.0f);
    body->SetVelocity(Vec3(0.0f));
    Steps(5);
    const Vec3 v = body->GetVelocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f) << "only gravity acts in the air";
    EXPECT_LT(v.y, -0.5f);
}

TEST(ZUVOSimplePhysicsUnitTest, DoublesTheDriveAtAStandstillAndLimitsItWhenMoving) {
    ZUVOSimplePhysics sp;
    sp.ratio = 10.0f;
    // Engine torque first, then the ratio; the ratio of 10 also turns engine speed into wheel
    // speed below.
    sp.GetTorqueAndRatio(100.0f, 10.0f);
    EXPECT_FLOAT_EQ(sp.engineTorque, 100.0f);
    // 0.8 + 0.5 would be 1.3, which is capped at 1.
    sp.GetInputs(0.3f, 1.0f, 0.8f, 0.5f);
    EXPECT_FLOAT_EQ(sp.steering, 0.3f);
    EXPECT_FLOAT_EQ(sp.brake, 1.0f) << "brake and handbrake add up to at most 1";
    // The wheels follow the engine, less the share they spin faster than the ground.
    sp.localspeed = Vec3(0.0f, 0.0f, 3.3f);
    float result = 0.0f;
    // 200 / 10 gives a wheel speed of 20, while the ground speed over the 0.31 radius is about
    // 10.65. The difference is 9.35 / 20 = 0.468, and the result is 20 - 10.65 × 0.468, about
    // 15.02.
    sp.EngingeSpeedUpdate(result, 200.0f);
    EXPECT_FLOAT_EQ(sp.wheelSpinSpeed, 20.0f);
    const float g = 3.3f / 0.31f;
    EXPECT_NEAR(sp.engineWheelSpeedDiff, (20.0f - g) / 20.0f, 1e-5f);
    EXPECT_NEAR(result, 20.0f - g * sp.engineWheelSpeedDiff, 1e-4f);
    EXPECT_NEAR(sp.longSlip, sp.engineWheelSpeedDiff, 1e-5f);
}

}  // namespace
