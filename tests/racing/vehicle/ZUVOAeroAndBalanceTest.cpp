/*
 * Tests the add-on forces and balance aids one at a time: wing, air resistance, anti-roll bar,
 * drift assistant and motorcycle lean. Most of the force tests push a free block without gravity,
 * so any change of velocity comes from the part under test. Forces requested in one step act in
 * the next, so these tests run one step first, note the velocity and then measure over a second
 * step. Where only the arithmetic matters, the update is called by hand instead.
 */
#include <cmath>

#include "platform/engine/physics/Rigidbody.h"
#include "racing/vehicle/ZUVOAerodynamicResistance.h"
#include "racing/vehicle/ZUVOAntiRollBar.h"
#include "racing/vehicle/ZUVODriftAssistant.h"
#include "racing/vehicle/ZUVOMotorCycle.h"
#include "racing/vehicle/ZUVOWing.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

using ZUVOAeroAndBalanceTest = RacingVehicleTest;

// A free 1000 kg block without gravity, moving along +z.
Rigidbody* Block(Vec3 velocity) {
    // Gravity is global, so this holds for the whole scene until the fixture's next Fresh restores
    // it.
    Physics::SetGravity(Vec3(0.0f));
    SceneObject* o = SceneObject::Create("Block");
    o->AddComponent<BoxCollider>()->size = Vec3(1.0f);
    Rigidbody* b = o->AddComponent<Rigidbody>();
    b->mass = 1000.0f;
    // Without angular drag, a yaw rate changes only through the push being measured.
    b->angularDrag = 0.0f;
    b->SetVelocity(velocity);
    return b;
}

TEST_F(ZUVOAeroAndBalanceTest, AWingPushesDownAndDragsBack) {
    Rigidbody* b = Block(Vec3(0.0f, 0.0f, 50.0f));
    SceneObject* wing = SceneObject::Create("Wing");
    wing->transform().SetParent(b->transform(), false);
    ZUVOWing* w = wing->AddComponent<ZUVOWing>();
    w->liftCoefficient = -2.0f;
    Steps(1);  // the wing asks for its forces; the next step applies them
    const Vec3 v0 = b->GetVelocity();
    Steps(1);
    // The drag follows from the lift: -2 squared is 4, divided by pi gives about 1.273.
    EXPECT_NEAR(w->dragCoefficient, 4.0f / Mathf::kPi, 1e-5f);
    // 3075 N down and 1958 N back, for one step of 0.02 s on 1000 kg.
    const Vec3 v = b->GetVelocity();
    // At 50 m/s, half of 1.23 times 50 squared is 1537.5. Times the lift of 2 this gives 3075 N,
    // times the drag of 1.273 about 1958 N. In one step the block gains 0.0615 m/s downwards and
    // loses 0.039 m/s forwards.
    EXPECT_NEAR(v.y - v0.y, -3075.0f / 1000.0f * 0.02f, 1e-3f);
    EXPECT_NEAR(v0.z - v.z, 1958.0f / 1000.0f * 0.02f, 1e-3f);
    // Paused: no force.
    Time::SetTimeScale(0.0f);
    const Vec3 before = b->GetVelocity();
    // Called by hand while time stands still. Had it requested a force, the step after the pause
    // would apply two portions and the change would be twice as large.
    w->FixedUpdate();
    Time::SetTimeScale(1.0f);
    Steps(1);
    EXPECT_NEAR(b->GetVelocity().y - before.y, -3075.0f / 1000.0f * 0.02f, 2e-3f)
        << "only the force queued before the pause";
}

TEST_F(ZUVOAeroAndBalanceTest, AirResistanceUsesTheLongitudinalCoefficient) {
    Rigidbody* b = Block(Vec3(0.0f, 0.0f, 40.0f));
    auto* drag = b->gameObject()->AddComponent<ZUVOAerodynamicResistance>();
    // The large side and vertical values are there to expose a mixed-up axis: 0.4 gives 412.8 N
    // and a loss of 0.0083 m/s in a step, while 9 would give more than twenty times that.
    drag->coefficients = Vec3(9.0f, 9.0f, 0.4f);
    Steps(1);
    const float v0 = b->GetVelocity().z;
    Steps(1);
    EXPECT_NEAR(v0 - b->GetVelocity().z, 0.4f * 0.5f * 1.29f * 1600.0f / 1000.0f * 0.02f, 2e-4f);
}

TEST_F(ZUVOAeroAndBalanceTest, TheAntiRollBarSharesTheCompressionDifference) {
    SceneObject* o = SceneObject::Create("Axle");
    // The axle stays inactive, so the bar acts only when the test calls it.
    o->SetActive(false);
    ZUVOWheel* left = SceneObject::Create("L")->AddComponent<ZUVOWheel>();
    ZUVOWheel* right = SceneObject::Create("R")->AddComponent<ZUVOWheel>();
    ZUVOAntiRollBar* bar = o->AddComponent<ZUVOAntiRollBar>();
    bar->wheel1 = Ref<ZUVOWheel>(left);
    bar->wheel2 = Ref<ZUVOWheel>(right);
    left->compression = 0.6f;
    right->compression = 0.4f;
    bar->FixedUpdate();
    // The difference of 0.2 gives 1200, so 6000 for a full unit of compression. Both wheels get
    // the same amount with opposite signs, which shifts load across the axle without adding any.
    EXPECT_NEAR(left->suspensionForceInput, 1200.0f, 1e-3f);
    EXPECT_NEAR(right->suspensionForceInput, -1200.0f, 1e-3f);
    // Zero compression stands for a wheel off the ground. Without the release, the difference of
    // 0.6 would give 3600 on the left.
    right->compression = 0.0f;
    bar->FixedUpdate();
    EXPECT_EQ(left->suspensionForceInput, 0.0f) << "a wheel in the air releases the bar";
    EXPECT_EQ(right->suspensionForceInput, 0.0f);
}

TEST_F(ZUVOAeroAndBalanceTest, TheDriftAssistantActsOnlyAtSpeedGoingForwards) {
    Rigidbody* b = Block(Vec3(0.0f));
    b->gameObject()->AddComponent<ZUVOCarControllInput>();
    auto* assist = b->gameObject()->AddComponent<ZUVODriftAssistant>();
    struct Case {
        // A push of 1 rad/s² over a step of 0.02 s changes the yaw rate by 0.02. The cases cover
        // too slow, backwards, steering either way, countering a yaw of 1 without steering,
        // leaving a small yaw of 0.2 alone, and no further push at 3.5.
        float forward, steer, yawRate, change;  // change of the yaw rate over one step, rad/s
    } cases[] = {{10.0f, 1.0f, 0.0f, 0.0f},    {-20.0f, 1.0f, 0.0f, 0.0f},  {20.0f, 1.0f, 0.0f, 0.02f},
                 {20.0f, -1.0f, 0.0f, -0.02f}, {20.0f, 0.0f, 1.0f, -0.02f}, {20.0f, 0.0f, 0.2f, 0.0f},
                 {20.0f, 1.0f, 3.5f, 0.0f}};
    ZUVOCarControllInput* hub = b->gameObject()->GetComponent<ZUVOCarControllInput>();
    for (const Case& c : cases) {
        hub->inputSteer = c.steer;
        b->SetVelocity(Vec3(0.0f, 0.0f, c.forward));
        b->SetAngularVelocity(Vec3(0.0f, c.yawRate, 0.0f));
        Steps(1);  // the hub measures the speed; the assistant asks for its push
        // Puts the block back as it was before the first step. That removes whatever the step
        // changed, including a push still queued from the case before, so the second step shows
        // this case's push alone.
        b->transform()->SetRotation(QuatOps::Identity());
        b->SetVelocity(Vec3(0.0f, 0.0f, c.forward));
        b->SetAngularVelocity(Vec3(0.0f, c.yawRate, 0.0f));
        Steps(1);
        EXPECT_NEAR(b->GetAngularVelocity().y - c.yawRate, c.change, 3e-3f)
            << c.forward << " " << c.steer << " " << c.yawRate;
    }
    EXPECT_FLOAT_EQ(assist->minSpeed, 15.0f);
}

TEST_F(ZUVOAeroAndBalanceTest, MotorcycleLeanHelpersAndSteeringLock) {
    // Tilting up by 0.5 rad towards +x, seen about the forward axis, counts as negative: about
    // -28.6 degrees.
    EXPECT_NEAR(ZUVOMotorCycle::AngleSigned(kVecUp, Vec3(std::sin(0.5f), std::cos(0.5f), 0.0f), kVecForward),
                -0.5f * Mathf::kRad2Deg, 1e-3f);
    Track();
    Built b = BuildCar({{0.0f, 0.35f, 1.3f}, {0.0f, 0.35f, -1.3f}}, Vec3(0.0f, 0.3f, 0.0f), 250.0f);
    // Named before Activate, because the bike picks its front and rear wheel when it starts.
    b.wheels[0]->wheelPosition = "FL";
    b.wheels[1]->wheelPosition = "RL";
    b.wheels[0]->maxSteeringAngle = 30.0f;
    auto* bike = b.root->AddComponent<ZUVOMotorCycle>();
    b.Activate();
    Steps(1);
    ASSERT_EQ(bike->wheelFront.Get(), b.wheels[0]);
    ASSERT_EQ(bike->wheelRear.Get(), b.wheels[1]);
    EXPECT_FLOAT_EQ(bike->steerAngle, 30.0f);
    // This speed lies halfway through the range over which the lock shrinks from 30 towards 1, so
    // 1 + 0.5 * 29 gives 15.5. The updates are called by hand, so no physics step comes between
    // setting the speed and reading the result.
    bike->curSpeed = 75.0f;
    bike->Update();
    bike->Update();
    EXPECT_FLOAT_EQ(bike->steerAngle, 15.5f) << "lerp(1, 30, 0.5)";
    EXPECT_FLOAT_EQ(b.wheels[0]->GetMaxSteeringAngle(), 15.5f);
}

}  // namespace
