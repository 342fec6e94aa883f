/*
 * Checks the wheel's friction curve by itself and then four wheels carrying a cart. BuildCart
 * makes the road and the cart; each driving test lets it settle or lifts it, sets torque, brake or
 * steering on the wheels, and runs frames. Torques and angles stay in force until changed, so each
 * phase of a test clears what the previous one set. Expected loads, speeds and distances come from
 * the cart's mass, the wheel radius and the curve's values.
 */
#include <array>
#include <cmath>

#include "platform/engine/physics/WheelCollider.h"
#include "tests/platform/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

using WheelColliderTest = PhysicsTest;

// Half way up the rise the curve gives 0.75, above the 0.5 of a straight line, and half way down
// it is midway between 1.0 and 0.5. The sign of the slip does not matter, and past the asymptote
// the value stays at 0.5.
TEST(WheelFrictionCurveTest, RisesToTheExtremumThenFallsToTheAsymptote) {
    const WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct Case {
        float slip, value;
    } cases[] = {{0.0f, 0.0f},  {0.2f, 0.75f}, {0.4f, 1.0f}, {-0.4f, 1.0f},
                 {0.6f, 0.75f}, {0.8f, 0.5f},  {3.0f, 0.5f}};
    for (const Case& k : cases) EXPECT_NEAR(c.Evaluate(k.slip), k.value, 1e-5f) << k.slip;
    // Monotonic on both sides of the extremum.
    for (int i = 0; i < 40; ++i) EXPECT_LE(c.Evaluate(0.01f * i), c.Evaluate(0.01f * (i + 1)));
    for (int i = 41; i < 80; ++i) EXPECT_GE(c.Evaluate(0.01f * i), c.Evaluate(0.01f * (i + 1)));
}

TEST(WheelFrictionCurveTest, ReadsPartialSceneData) {
    WheelFrictionCurve c;
    LoadContext ctx;
    ASSERT_TRUE(
        JsonTraits<WheelFrictionCurve>::Read(Json{{"stiffness", 2.0}, {"extremumSlip", 0.3}}, c, ctx));
    EXPECT_FLOAT_EQ(c.stiffness, 2.0f);
    EXPECT_FLOAT_EQ(c.extremumSlip, 0.3f);
    EXPECT_FLOAT_EQ(c.asymptoteValue, 0.5f);
    // This read goes into the curve filled above, so the check after it shows that a failed read
    // keeps the earlier 2.0.
    EXPECT_FALSE(JsonTraits<WheelFrictionCurve>::Read(Json{{"stiffness", "high"}}, c, ctx));
    EXPECT_FLOAT_EQ(c.stiffness, 2.0f) << "a bad value changes nothing";
}

// A 1000 kg cart, wheels 1.6 m apart across and 2.6 m along, on a long flat slab.
struct Cart {
    SceneObject* root;
    Rigidbody* body;
    std::array<WheelCollider*, 4> wheels;  // FL, FR, RL, RR
};

// The root starts at y 0.8, a little above its resting height, so the cart drops onto its springs.
// Callers have to run some time before they read steady loads.
Cart BuildCart() {
    PhysicsTest::Box("Road", Vec3(0.0f, -0.5f, 100.0f), Vec3(40.0f, 1.0f, 260.0f));
    Cart c;
    c.root = SceneObject::Create("Cart");
    c.root->transform().SetPosition(Vec3(0.0f, 0.8f, 0.0f));
    c.body = c.root->AddComponent<Rigidbody>();
    c.body->mass = 1000.0f;
    SceneObject* chassis = PhysicsTest::Box("Chassis", Vec3(0.0f, 1.1f, 0.0f), Vec3(1.8f, 0.5f, 4.0f));
    chassis->transform().SetParent(&c.root->transform());
    const Vec3 at[4] = {{-0.8f, 0.0f, 1.3f}, {0.8f, 0.0f, 1.3f}, {-0.8f, 0.0f, -1.3f}, {0.8f, 0.0f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        SceneObject* w = SceneObject::Create("Wheel" + std::to_string(i));
        w->transform().SetParent(&c.root->transform());
        // Set after parenting, because these are offsets from the root and parenting keeps the
        // world position.
        w->transform().SetLocalPosition(at[i]);
        WheelCollider* wc = w->AddComponent<WheelCollider>();
        wc->radius = 0.35f;
        wc->suspensionDistance = 0.2f;
        c.wheels[static_cast<size_t>(i)] = wc;
    }
    // The centre of mass sits between the wheels, not at the chassis box.
    c.body->SetCenterOfMass(Vec3(0.0f));
    return c;
}

// Four wheels placed evenly round the centre of mass carry 1000 / 4 = 250 kg each. The springs
// settle at half of the 0.2 m travel, hence a compression of 0.1.
TEST_F(WheelColliderTest, ACartSettlesOnItsSpringsAtTheTargetPosition) {
    Cart c = BuildCart();
    Seconds(3.0f);
    float total = 0.0f;
    for (WheelCollider* w : c.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->compression(), 0.1f, 0.01f) << "half the travel for target position 0.5";
        EXPECT_NEAR(w->sprungMass(), 250.0f, 1.0f);
        total += w->sprungMass();
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.force, 250.0f * 9.81f, 60.0f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_EQ(hit.collider->gameObject()->GetName(), "Road");
        Vec3 pos;
        Quat rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 0.35f, 0.01f) << "the wheel's centre is a radius above the road";
    }
    EXPECT_NEAR(total, 1000.0f, 0.5f);
    EXPECT_LT(glm::length(c.body->GetVelocity()), 0.02f);
    EXPECT_NEAR(c.root->transform().Up().y, 1.0f, 1e-4f);

    // Moving the centre of mass forward loads the front wheels.
    c.body->SetCenterOfMass(Vec3(0.0f, 0.0f, 0.65f));
    Steps(1);
    // The centre is now 0.65 m ahead of the middle of a 2.6 m wheelbase, so the front axle carries
    // (1.3 + 0.65) / 2.6 = 75%, or 375 kg a wheel. One step is enough, as the shares follow the
    // centre of mass and do not wait for the springs.
    EXPECT_NEAR(c.wheels[0]->sprungMass(), 375.0f, 1.0f);
    EXPECT_NEAR(c.wheels[2]->sprungMass(), 125.0f, 1.0f);
}

TEST_F(WheelColliderTest, MotorTorqueDrivesBrakesStopAndSteeringTurns) {
    Cart c = BuildCart();
    Seconds(1.0f);
    for (WheelCollider* w : c.wheels) w->motorTorque = 400.0f;
    Seconds(4.0f);
    const float speed = glm::dot(c.body->GetVelocity(), c.root->transform().Forward());
    EXPECT_GT(speed, 5.0f);
    // Rolling: the wheels turn at the road speed.
    const float expectedRpm = speed / 0.35f * 60.0f / (2.0f * Mathf::kPi);
    // Road speed over radius gives radians a second: 7 m/s is 20 rad/s, or about 191 rpm. The 10%
    // leaves room for the slip that a driven wheel needs to push.
    EXPECT_NEAR(c.wheels[2]->rpm(), expectedRpm, expectedRpm * 0.1f);
    EXPECT_NEAR(c.root->transform().GetPosition().x, 0.0f, 0.05f) << "straight";

    for (WheelCollider* w : c.wheels) {
        w->motorTorque = 0.0f;
        w->brakeTorque = 4000.0f;
    }
    // Taken before the first braked step, so the whole stopping distance is counted.
    const float zBrake = c.root->transform().GetPosition().z;
    Seconds(5.0f);
    EXPECT_LT(glm::length(c.body->GetVelocity()), 0.02f);
    EXPECT_NEAR(c.wheels[0]->rpm(), 0.0f, 1.0f);
    // Locked wheels slide on the forward curve's asymptote (0.5).
    const float stopDistance = c.root->transform().GetPosition().z - zBrake;
    // The distance is bracketed by friction of 0.45 and 0.6 round the curve's 0.5. From 10 m/s
    // that allows about 8.5 to 11.3 m, so wheels gripping at the curve's peak of 1.0 would stop
    // too early.
    EXPECT_LT(stopDistance, speed * speed / (2.0f * 0.45f * 9.81f));
    EXPECT_GT(stopDistance, speed * speed / (2.0f * 0.6f * 9.81f));

    // Steering the front wheels right turns the cart to the right (clockwise from above).
    for (WheelCollider* w : c.wheels) {
        // Without releasing the brakes the wheels would stay locked and the cart would not move
        // off.
        w->brakeTorque = 0.0f;
        w->motorTorque = 300.0f;
    }
    c.wheels[0]->steerAngle = c.wheels[1]->steerAngle = 20.0f;
    Seconds(3.0f);
    EXPECT_GT(c.root->transform().GetPosition().x, 1.0f);
    const float yaw = c.root->transform().GetEulerAngles().y;
    EXPECT_GT(yaw, 10.0f);
    // A left turn would read as a negative angle or as one above 180, and the two bounds reject
    // both.
    EXPECT_LT(yaw, 180.0f);
}

TEST_F(WheelColliderTest, AirborneWheelsReportNoGroundAndSpinFreely) {
    Cart c = BuildCart();
    // High enough that the 17 steps of this test, a fall of about 0.6 m, never bring the wheels
    // near the road.
    c.root->transform().SetPosition(Vec3(0.0f, 30.0f, 0.0f));
    Steps(2);
    for (WheelCollider* w : c.wheels) {
        EXPECT_FALSE(w->isGrounded());
        WheelHit hit;
        EXPECT_FALSE(w->GetGroundHit(hit));
    }
    c.wheels[0]->motorTorque = 50.0f;
    Steps(10);
    // 50 N·m on 0.5 · 20 kg · 0.35² m² for 0.2 s: about 78 rpm.
    EXPECT_NEAR(c.wheels[0]->rpm(), 78.0f, 4.0f);
    c.wheels[0]->motorTorque = 0.0f;
    // This brake could take away about 16 rad/s in one step, twice the wheel's speed. It must stop
    // the wheel at exactly zero and not turn it backwards.
    c.wheels[0]->brakeTorque = 1000.0f;
    Steps(5);
    EXPECT_EQ(c.wheels[0]->rpm(), 0.0f);
}

}  // namespace
}  // namespace engine::testing
