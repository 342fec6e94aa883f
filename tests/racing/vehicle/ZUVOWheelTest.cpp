/*
 * Checks wheels on a driven car and suspension geometry on its own. The first three tests step a
 * car on the track and read the wheel fields the simulation leaves behind. The last two need no
 * fixture: they fill in suspension points by hand, call Init, and then ask GetWheelPosition for
 * the wheel's place at a fraction f of the travel, where the strut and the wishbone also leave
 * their rotation in mountrot.
 */
#include <cmath>

#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

using ZUVOWheelTest = RacingVehicleTest;

TEST_F(ZUVOWheelTest, FrontWheelsTurnWithAckermannAndCamber) {
    Track();
    ZUVOCarControllInput* car = Car();
    Seconds(2.0f);
    car->steerHelp = 0.0f;
    ZUVOWheel* fl = Wheel(car, 0);
    ZUVOWheel* fr = Wheel(car, 1);
    ASSERT_EQ(fl->wheelPosition, "FL");
    fl->CamberAngleOld = -2.0f;
    car->setSteerInput(-1.0f);
    Steps(2);
    EXPECT_FLOAT_EQ(fl->maxSteeringAngle, 45.0f) << "the inner wheel turns 1.5 times the lock";
    EXPECT_FLOAT_EQ(fr->maxSteeringAngle, 30.0f);
    // A left turn moves the left wheel's camber up by a quarter of 5.5: -2 + 1.375 = -0.625. The
    // right turn below moves it down by the same amount, to -3.375, and centred steering must
    // bring back exactly CamberAngleOld.
    EXPECT_FLOAT_EQ(fl->CamberAngle, -2.0f + (2.0f + 3.5f) * 0.25f);
    car->setSteerInput(1.0f);
    Steps(2);
    EXPECT_FLOAT_EQ(fl->maxSteeringAngle, 30.0f);
    EXPECT_FLOAT_EQ(fr->maxSteeringAngle, 45.0f);
    EXPECT_FLOAT_EQ(fl->CamberAngle, -2.0f - (2.0f + 3.5f) * 0.25f);
    car->setSteerInput(0.0f);
    Steps(2);
    EXPECT_FLOAT_EQ(fl->CamberAngle, -2.0f);
    EXPECT_EQ(Wheel(car, 2)->maxSteeringAngle, 0.0f) << "rear wheels do not steer";
}

TEST_F(ZUVOWheelTest, ABottomedRaySuspensionAddsTheBumpStop) {
    Track();
    Built b =
        BuildCar({{-0.8f, 0.35f, 1.3f}, {0.8f, 0.35f, 1.3f}, {-0.8f, 0.35f, -1.3f}, {0.8f, 0.35f, -1.3f}},
                 Vec3(0.0f, 0.3f, 0.0f), 1000.0f);
    b.root->transform().SetPosition(Vec3(0.0f, 0.3f, 0.0f));
    // At a travel of 0.2 the four springs together give only 800 N against a weight of 9810 N, so
    // the car is sure to sink onto its stops.
    for (ZUVOWheel* w : b.wheels)
        w->newSuspensionSpring = 5000.0f;  // far too soft: 200 N at full compression
    b.Activate();
    // The bump stop is undamped, so the car rides on it; whenever a wheel sits beyond full compression
    // with no compression change its load is the full spring plus the stop.
    int checked = 0;
    for (int step = 0; step < 150; ++step) {
        Steps(1);
        for (ZUVOWheel* w : b.wheels) {
            // Steps in which the wheel is still moving are skipped, since a changing compression
            // would add a load that the formula below leaves out.
            if (w->compression != 1.0f || w->compresionRatio != 0.0f || !(w->overtravelCompresion > 0.0f))
                continue;
            const float travel = w->suspensionTravel;
            // With a travel of 0.2 the spring gives 0.2 × 0.2 × 5000 = 200 N and the stop 30000 N
            // per unit of overtravel. Carrying a quarter of the car, 2452.5 N, therefore takes an
            // overtravel of about 0.075.
            const float expected = travel * 0.2f * 5000.0f + w->overtravelCompresion * travel * 150000.0f;
            EXPECT_NEAR(w->normalForce, expected, 0.5f);
            ++checked;
        }
    }
    // Without this count the test would pass even if no wheel ever met the filter. Up to 150 × 4 =
    // 600 samples are possible.
    EXPECT_GT(checked, 10);
}

TEST_F(ZUVOWheelTest, RollingWheelsFollowTheGroundAndAirborneWheelsSpinDown) {
    Track();
    ZUVOCarControllInput* car = Car();
    Seconds(2.0f);
    car->setThrottleInput(0.6f);
    Seconds(3.0f);
    car->setThrottleInput(0.0f);
    // A few steps off the throttle let the drive slip die away, so that rim speed and ground speed
    // can be compared.
    Steps(5);
    ZUVOWheel* front = Wheel(car, 0);
    EXPECT_GT(car->carSpeed, 5.0f);
    EXPECT_NEAR(front->angularVelocity * front->radius, ForwardSpeed(car), 0.05f * car->carSpeed);
    EXPECT_LT(std::fabs(front->slipRatio), 0.02f);
    // Lift the car: no ground, no force, the spin decays by friction.
    car->body->isKinematic = true;
    // The body is kinematic by now, so gravity cannot pull the car back to the ground during the
    // steps that follow.
    car->transform()->SetPosition(car->transform()->GetPosition() + Vec3(0.0f, 5.0f, 0.0f));
    Steps(2);
    EXPECT_FALSE(front->GetOnGround());
    EXPECT_EQ(front->normalForce, 0.0f);
    EXPECT_EQ(front->slipVelo, 0.0f);
    const float before = front->angularVelocity;
    Steps(1);
    // The expected loss does not depend on the spin itself: one step takes 0.02 × 10 / inertia,
    // which is a constant deceleration and not a proportional one.
    EXPECT_NEAR(before - front->angularVelocity, 0.02f * 10.0f / front->inertia, 1e-4f);
}

TEST(ZUVOWheelGeometryTest, StrutAndWishboneGiveTheTravelHeightAndMirrorTheirCamber) {
    ZUVOWheel::ZUVOMacPhersonSuspension left, right;
    left.top = {-0.6f, 0.6f, 0.0f};
    left.end = {-0.75f, 0.1f, 0.0f};
    left.hinge = {-0.3f, 0.1f, 0.0f};
    right = left;
    right.top.x = -right.top.x;
    right.end.x = -right.end.x;
    right.hinge.x = -right.hinge.x;
    left.Init();
    right.Init();
    // The height 0.1 equals the hinge's y, which is what makes the swing term vanish at f = 0
    // below.
    const Vec3 restL(-0.8f, 0.1f, 1.2f);
    for (float f : {0.0f, 0.3f, 1.0f}) {
        // The height runs from -0.2 at f = 0 through -0.14 at f = 0.3 to 0 at f = 1, whatever the
        // height of the rest position.
        EXPECT_NEAR(left.GetWheelPosition(f, 0.2f, restL, true).y, (f - 1.0f) * 0.2f, 1e-6f) << f;
    }
    // a = f × t - (w.y - hinge.y) = 0: no swing.
    const Vec3 still = left.GetWheelPosition(0.0f, 0.2f, restL, true);
    EXPECT_NEAR(still.x, restL.x, 1e-5f);
    EXPECT_NEAR(still.z, restL.z, 1e-5f);
    float angleL, angleR;
    Vec3 axisL, axisR;
    // The returned positions are not needed here; the calls are made for the mountrot they leave
    // in each strut.
    left.GetWheelPosition(0.5f, 0.2f, restL, true);
    right.GetWheelPosition(0.5f, 0.2f, Vec3(0.8f, 0.1f, 1.2f), false);
    QuatOps::ToAngleAxis(left.mountrot, angleL, axisL);
    QuatOps::ToAngleAxis(right.mountrot, angleR, axisR);
    EXPECT_NEAR(angleL, angleR, 1e-3f);
    EXPECT_GT(angleL, 0.0f);
    // Equal angles about opposite axes are mirror-image rotations, hence a dot product of -1.
    EXPECT_NEAR(glm::dot(axisL, axisR), -1.0f, 1e-3f) << "mirrored";

    ZUVOWheel::ZUVOWishboneSuspension wish;
    wish.up_ch0 = {-0.3f, 0.45f, 0.0f};
    wish.up_hub = {-0.7f, 0.45f, 0.0f};
    wish.lo_ch0 = {-0.25f, 0.1f, 0.0f};
    wish.lo_hub = {-0.75f, 0.1f, 0.0f};
    wish.Init();
    for (float f : {0.0f, 0.5f, 1.0f}) {
        const Vec3 p = wish.GetWheelPosition(f, restL, 0.2f, true);
        EXPECT_NEAR(p.y, (f - 1.0f) * 0.2f, 1e-6f) << f;
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(wish.mountrot.w)) << f;
    }
    // Degenerate points: angles that are not numbers become 0.
    ZUVOWheel::ZUVOWishboneSuspension flat;
    flat.Init();
    const Vec3 p = flat.GetWheelPosition(0.5f, restL, 0.2f, true);
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.z) || std::isnan(flat.mountrot.w));
    EXPECT_NEAR(p.x, restL.x, 1e-6f);
}

// The hinge and the hub differ only in x, -0.2 against -0.8, so the arm is 0.6 long and every hub
// position must lie that far from hinge_anchor1.
TEST(ZUVOWheelGeometryTest, TheBasicArmKeepsTheHubOnItsCircle) {
    ZUVOWheel::ZUVOBasicSuspension arm;
    arm.hinge_anchor = {-0.2f, 0.3f, 1.2f};
    arm.wheel_hub = {-0.8f, 0.3f, 1.2f};
    arm.Init(Vec3(-0.85f, 0.35f, 1.2f));
    for (float f : {0.0f, 0.5f, 1.0f}) {
        const Vec3 p = arm.GetWheelPosition(f, 0.2f);
        EXPECT_NEAR(glm::length(p - arm.hinge_anchor1), 0.6f, 1e-5f) << f;
    }
    // Unlike the strut and the wishbone, the arm starts at the height handed to Init, 0.35, and
    // rises from there as f grows.
    EXPECT_NEAR(arm.GetWheelPosition(0.0f, 0.2f).y, 0.35f, 1e-5f);
    EXPECT_GT(arm.GetWheelPosition(1.0f, 0.2f).y, 0.35f);
}

}  // namespace
