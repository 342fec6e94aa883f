/*
 * Tests what the car's hub works out from its parts and how it handles driver requests. Most tests
 * build a car in code, change its parts while it is inactive, then activate it and run a step so
 * that the hub can name the wheels, share the load, measure the car and derive its limits. The
 * others follow a request from the setter to the value applied in the next step. Cars without a
 * drivetrain or without gear ratios show how the hub copes with incomplete parts.
 */
#include <cmath>

#include "racing/vehicle/ZUVOCarDamage.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

using ZUVOCarControllInputTest = RacingVehicleTest;

// Positive x is right and positive z is front. The corners are deliberately out of the usual
// order, so a hub that went by list position instead of location would name them wrongly.
const std::vector<Vec3> kCorners = {
    {0.8f, 0.35f, -1.4f}, {-0.8f, 0.35f, 1.3f}, {-0.8f, 0.35f, -1.4f}, {0.8f, 0.35f, 1.3f}};

TEST_F(ZUVOCarControllInputTest, NamesWheelsByCornerAndSharesTheLoadByAxleDistance) {
    // Centre of mass 1.2 m behind the front axle and 1.5 m ahead of the rear one; wheels listed RR, FL, RL,
    // FR.
    Built b = BuildCar(kCorners, Vec3(0.0f, 0.3f, 0.1f));
    b.Activate();
    Steps(1);
    const char* names[] = {"RR", "FL", "RL", "FR"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(b.wheels[i]->wheelPosition, names[i]);
    // These fields hold indices into the hub's wheel list, not wheels.
    EXPECT_EQ(b.hub->wheelRR, 0);
    EXPECT_EQ(b.hub->wheelRL, 2);
    // Each axle carries in proportion to the other axle's distance: the front 1.5 / 2.7 = 0.5556,
    // the rear 1.2 / 2.7 = 0.4444. Halved between left and right, that is 0.2778 and 0.2222, and
    // all four add up to 1.
    EXPECT_NEAR(b.wheels[1]->massFraction, 0.2778f, 1e-4f);
    EXPECT_NEAR(b.wheels[3]->massFraction, 0.2778f, 1e-4f);
    EXPECT_NEAR(b.wheels[0]->massFraction, 0.2222f, 1e-4f);
    EXPECT_NEAR(b.wheels[2]->massFraction, 0.2222f, 1e-4f);
    // The share becomes the wheel's static load.
    EXPECT_NEAR(b.wheels[1]->Fn, 1000.0f * 0.2778f * 9.81f, 1.0f);
}

// The top speed can be followed by hand: 6400 / (0.8 * 3.23) is about 2477 wheel turns a minute,
// at 2.073 m each about 5135 m a minute, or 308.1 km/h.
TEST_F(ZUVOCarControllInputTest, TopSpeedSteeringLockCentreOfMassAndInertiaComeFromTheParts) {
    Built b = BuildCar(kCorners, Vec3(0.0f, 0.3f, 0.1f));
    b.wheels[1]->maxSteeringAngle = 30.0f;
    b.wheels[3]->maxSteeringAngle = 32.0f;
    // A lock of zero does not count, so the rear wheels cannot replace the value found at the
    // front.
    b.wheels[0]->maxSteeringAngle = b.wheels[2]->maxSteeringAngle = 0.0f;
    b.hub->inertiaFactor = 2.0f;
    b.Activate();
    Steps(1);
    // Ratios ending in 0.8, final drive 3.23, 6400 rpm, wheel radius 0.33 m.
    EXPECT_NEAR(b.hub->GetTopSpeed(), 308.1f, 0.1f);
    EXPECT_FLOAT_EQ(b.hub->maxSteerLock, 32.0f) << "the last wheel with a lock wins";
    Rigidbody* body = b.root->GetComponent<Rigidbody>();
    EXPECT_NEAR(glm::length(body->GetCenterOfMass() - Vec3(0.0f, 0.3f, 0.1f)), 0.0f, 1e-5f);
    const Vec3 s = b.hub->carSize.Size();
    // The inertia of a solid box of the measured size, then doubled by the factor set above. With
    // 1.8 by 1.1 by 4.2 m, the x value is 1000 / 12 * (1.21 + 17.64), about 1571, and 3142 after
    // doubling.
    const Vec3 expected(1000.0f / 12.0f * (s.y * s.y + s.z * s.z), 1000.0f / 12.0f * (s.x * s.x + s.z * s.z),
                        1000.0f / 12.0f * (s.x * s.x + s.y * s.y));
    EXPECT_NEAR(glm::length(body->GetInertiaTensor() - expected * 2.0f), 0.0f, 1e-2f);
}

TEST_F(ZUVOCarControllInputTest, CarSizeIsMeasuredAtTheOriginWithoutTriggersAndHoldsTheOrigin) {
    // Builds a car at the given pose and returns its measured size and its position after
    // activation. Both are copied out, because the next call clears the scene.
    auto measure = [](Vec3 at, float yaw, bool trigger) {
        Fresh();
        Built b = BuildCar(kCorners, Vec3(0.0f, 0.3f, 0.1f));
        SceneObject* zone = SceneObject::Create("Zone");
        zone->transform().SetParent(&b.root->transform(), false);
        auto* box = zone->AddComponent<BoxCollider>();
        // Far larger than the body, so it clearly shows in the result if it is counted: the width
        // becomes 10 m instead of 1.8 m.
        box->size = Vec3(10.0f);
        box->isTrigger = trigger;
        b.root->transform().SetPosition(at);
        b.root->transform().SetRotation(QuatOps::Euler(0.0f, yaw, 0.0f));
        b.Activate();
        return std::make_pair(b.hub->carSize, b.root->transform().GetPosition());
    };
    const auto [atOrigin, p0] = measure(Vec3(0.0f), 0.0f, true);
    // A box along the world axes around a car turned by 73 degrees would be larger, so equal sizes
    // show that the pose does not enter the measurement.
    const auto [moved, p1] = measure(Vec3(30.0f, 5.0f, -12.0f), 73.0f, true);
    EXPECT_NEAR(glm::length(atOrigin.center - moved.center), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(atOrigin.extents - moved.extents), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(p1 - Vec3(30.0f, 5.0f, -12.0f)), 0.0f, 1e-4f) << "the car is put back";
    // The shell spans y 0.5..1.1: the box still reaches down to the origin.
    EXPECT_NEAR(atOrigin.Min().y, 0.0f, 1e-5f);
    EXPECT_NEAR(atOrigin.Max().y, 1.1f, 1e-5f);
    EXPECT_NEAR(atOrigin.Size().z, 4.2f, 1e-5f);
    const auto [withSolid, p2] = measure(Vec3(0.0f), 0.0f, false);
    EXPECT_NEAR(withSolid.Size().x, 10.0f, 1e-4f) << "a solid collider counts";
}

TEST_F(ZUVOCarControllInputTest, RequestsClampWhileTheRawPropertiesDoNotAndReadsGiveTheAppliedValues) {
    Track();
    ZUVOCarControllInput* car = Car();
    Steps(5);
    // The setters limit a request to its range, so 1.4 becomes 1, while the raw property below
    // stores 1.4 as given.
    car->setThrottleInput(1.4f);
    EXPECT_FLOAT_EQ(car->_inputTorque, 1.0f);
    car->inputTorque(1.4f);
    EXPECT_FLOAT_EQ(car->_inputTorque, 1.4f);
    car->setBrakeInput(-0.5f);
    EXPECT_FLOAT_EQ(car->_brake, 0.0f);
    car->setSteerInput(-3.0f);
    EXPECT_FLOAT_EQ(car->inputSteer, -1.0f);
    car->setHandBrakeInput(2.0f);
    EXPECT_FLOAT_EQ(car->handbrake, 1.0f);
    car->setClutchInput(0.4f);
    EXPECT_FLOAT_EQ(car->inputClutch, 0.4f);
    car->setHandBrakeInput(0.0f);
    car->setSteerInput(0.0f);

    car->inputTorque(0.0f);
    // The same name writes and reads different things: with an argument it stores the request,
    // without one it returns what the last step applied. The 0.7 is therefore readable only after
    // another step.
    car->brake(0.7f);
    EXPECT_FLOAT_EQ(car->brake(), 0.0f) << "the brake of the last step, not the request";
    Steps(1);
    EXPECT_FLOAT_EQ(car->brake(), 0.7f);
    EXPECT_FLOAT_EQ(car->GetBrakeInput(), car->actualBrake);
}

TEST_F(ZUVOCarControllInputTest, ACarWithoutADrivetrainIsExternalPhysicsWithADefaultTopSpeed) {
    // Zero means that no top speed was configured and is replaced by 10; any other value, here 42,
    // is kept.
    for (float configured : {0.0f, 42.0f}) {
        Fresh();
        Built b = BuildCar(kCorners, Vec3(0.0f), 1000.0f, false);
        b.hub->topSpeed = configured;
        b.Activate();
        Steps(1);
        EXPECT_TRUE(b.hub->isThirdPartyPhysics);
        EXPECT_FLOAT_EQ(b.hub->GetTopSpeed(), configured == 0.0f ? 10.0f : configured);
        b.hub->shiftUp();
        b.hub->shiftUp();
        b.hub->shiftDown();
        // Starting from 0, two shifts up and one down leave 1.
        EXPECT_EQ(b.hub->targetGearExtarnelPhysics, 1);
        b.hub->setThrottleInput(0.6f);
        b.hub->setBrakeInput(0.2f);
        Steps(1);
        // Without a drivetrain the requests arrive unchanged after a single step.
        EXPECT_FLOAT_EQ(b.hub->actualInputTorque, 0.6f);
        EXPECT_FLOAT_EQ(b.hub->actualBrake, 0.2f);
    }
}

TEST_F(ZUVOCarControllInputTest, ACarMissingItsPartsIsReportedAndNotDriven) {
    LogCapture log;
    Built b = BuildCar(kCorners, Vec3(0.0f));
    // Emptied after building but before Activate, so the hub meets the faulty drivetrain at its
    // first check.
    b.drivetrain->gearRatios.clear();
    b.Activate();
    Steps(3);
    EXPECT_FALSE(b.hub->IsDriveable());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "gear ratios"));
    b.hub->setThrottleInput(1.0f);
    Steps(3);
    // The request is accepted, but a car that is not driveable never applies it.
    EXPECT_FLOAT_EQ(b.hub->actualInputTorque, 0.0f);
}

}  // namespace
