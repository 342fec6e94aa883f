/*
 * Runs a whole car with oldSuspension set on all four wheels, first at rest, then under full
 * throttle. The resting checks come after three seconds so the springs have time to settle, and
 * the drive starts from that settled state.
 */
#include <cmath>

#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

using ZUVOWheelColliderModeTest = RacingVehicleTest;

TEST_F(ZUVOWheelColliderModeTest, ACarOnTheEnginesWheelCollidersSettlesAndDrives) {
    Track();
    Built b =
        BuildCar({{-0.8f, 0.35f, 1.3f}, {0.8f, 0.35f, 1.3f}, {-0.8f, 0.35f, -1.3f}, {0.8f, 0.35f, -1.3f}},
                 Vec3(0.0f, 0.3f, 0.0f), 1000.0f);
    b.root->transform().SetPosition(Vec3(0.0f, 0.4f, 0.0f));
    for (ZUVOWheel* w : b.wheels) w->oldSuspension = true;
    b.wheels[0]->maxSteeringAngle = b.wheels[1]->maxSteeringAngle = 30.0f;
    b.wheels[2]->maxSteeringAngle = b.wheels[3]->maxSteeringAngle = 0.0f;
    b.hub->startEngine = true;
    b.Activate();
    Seconds(3.0f);
    for (ZUVOWheel* w : b.wheels) {
        ASSERT_NE(w->wheelCollider.Get(), nullptr);
        EXPECT_NEAR(w->compression, 0.5f, 0.1f) << "the collider's spring rests at half its travel";
        // Each wheel carries a quarter of the weight: 1000 × 0.25 × 9.81 = 2452.5 N, give or take
        // 150 N.
        EXPECT_NEAR(w->normalForce, 1000.0f * 0.25f * 9.81f, 150.0f);
    }
    EXPECT_LT(b.hub->carSpeed, 0.05f);
    b.hub->setThrottleInput(1.0f);
    Seconds(4.0f);
    EXPECT_GT(b.hub->carSpeed, 15.0f);
    EXPECT_LT(std::fabs(b.root->transform().GetPosition().x), 1.0f);
}

}  // namespace
