// The test car on the flat track: settling, driving through the gears, braking, steering, the driving
// aids at work and a repeatable run.
#include <cmath>

#include "platform/engine/Math.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

using CarDrivingTest = RacingVehicleTest;

TEST_F(CarDrivingTest, SettlesOnItsWheelsAndStaysParked) {
    Track();
    Skidmarks();
    // Capturing starts before the car is made, so errors raised while it is loaded and set up
    // count as well.
    LogCapture log;
    ZUVOCarControllInput* car = Car();
    ASSERT_NE(car, nullptr);
    Seconds(3.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(car->IsDriveable());
    EXPECT_TRUE(car->GetOnGround());
    EXPECT_FALSE(car->allTiresOffGround);
    EXPECT_TRUE(car->GetOnTrack());
    float load = 0.0f;
    for (size_t i = 0; i < 4; ++i) {
        ZUVOWheel* w = Wheel(car, i);
        // The bounds keep the springs clear of both ends of their travel: neither hanging nearly
        // free nor pressed almost fully in.
        EXPECT_GT(w->compression, 0.3f) << i;
        EXPECT_LT(w->compression, 0.9f) << i;
        load += w->normalForce;
    }
    // 1200 kg weigh 11772 N. The four wheel forces together may differ from that by 2 percent,
    // about 235 N, which leaves room for slight movement on the springs.
    EXPECT_NEAR(load, 1200.0f * 9.81f, 0.02f * 1200.0f * 9.81f) << "the wheels carry the car";
    EXPECT_GT(Wheel(car, 0)->normalForce, Wheel(car, 2)->normalForce)
        << "the centre of mass sits ahead of the middle";
    const Vec3 before = car->transform()->GetPosition();
    Seconds(3.0f);
    EXPECT_LT(glm::length(car->transform()->GetPosition() - before), 0.01f) << "a parked car holds still";
    EXPECT_NEAR(car->GetRpms(), 800.0f, 80.0f) << "idling";
}

TEST_F(CarDrivingTest, AcceleratesThroughTheGears) {
    Track();
    ZUVOCarControllInput* car = Car();
    Seconds(2.0f);
    car->setThrottleInput(1.0f);
    int highestGear = car->GetGearInput();
    float lastSpeed = 0.0f;
    for (int s = 1; s <= 20; ++s) {
        Seconds(1.0f);
        // Gear 1 is left out of the down-shift check. In the ratio list that the fixture's
        // BuildCar uses, this index has ratio 0 and so passes no drive.
        if (car->GetGearInput() != 1) {
            EXPECT_GE(car->GetGearInput(), highestGear - 1)
                << "no wild down-shifts at full throttle, second " << s;
        }
        highestGear = std::max(highestGear, car->GetGearInput());
        // Speed is compared once a second and may sag by up to 0.5 m/s, so a gear change does not
        // fail the test but a real loss of speed does.
        EXPECT_GT(car->carSpeed, lastSpeed - 0.5f) << s;
        lastSpeed = car->carSpeed;
        EXPECT_LE(car->GetRpms(), car->GetDrivetrain()->revLimiterRPM * 1.02f) << "the rev limiter holds";
    }
    EXPECT_GE(highestGear, 5);
    EXPECT_GT(car->carSpeed, 50.0f);
    // The top speed is in km/h and carSpeed in m/s, hence the division by 3.6. A top speed of
    // 308.1 would be 85.6 m/s, and the limit with 5 percent added 89.9 m/s.
    EXPECT_LT(car->carSpeed, car->GetTopSpeed() / 3.6f * 1.05f) << "not beyond what the top gear gives";
    EXPECT_LT(std::fabs(car->transform()->GetPosition().x), 2.0f) << "straight on";
}

TEST_F(CarDrivingTest, BrakesToAStopWithAbsReleasingLockedWheels) {
    for (bool abs : {true, false}) {
        // Each variant starts from a fresh scene with the clock reset, which the time limit of the
        // run-up below depends on.
        Fresh();
        Track();
        ZUVOCarControllInput* car = Car();
        car->absEnable = abs;
        Seconds(2.0f);
        car->setThrottleInput(1.0f);
        while (car->carSpeed < 25.0f && Time::Now() < 20.0f) Steps(1);
        car->setThrottleInput(0.0f);
        car->setBrakeInput(1.0f);
        bool absSeen = false;
        float worstSlip = 0.0f;
        const float start = Time::Now();
        // The time limit ends the loop even if the car never stops; the check on the stopping time
        // then fails instead of the test hanging.
        while (car->carSpeed > 0.5f && Time::Now() - start < 10.0f) {
            Steps(1);
            absSeen = absSeen || car->absTriggered;
            // Slip is negative while a wheel turns slower than the road passes, so the minimum is
            // the hardest locking seen.
            worstSlip = std::min(worstSlip, Wheel(car, 0)->slipRatio);
        }
        const float stopTime = Time::Now() - start;
        EXPECT_LT(stopTime, 5.0f) << "abs " << abs;
        // 25 / 15 is 1.67 s, the time to stop from 25 m/s at 15 m/s². A shorter stop would mean
        // unbelievable grip, while the limit of 5 s above demands about 5 m/s² on average.
        EXPECT_GT(stopTime, 25.0f / 15.0f) << "no more grip than the tyres have";
        EXPECT_EQ(absSeen, abs);
        if (!abs) {
            EXPECT_LT(worstSlip, -0.5f) << "without ABS the front wheels lock";
        }
    }
}

TEST_F(CarDrivingTest, SteersTowardsTheSteeringAndBackStraight) {
    for (float steer : {1.0f, -1.0f}) {
        Fresh();
        Track();
        ZUVOCarControllInput* car = Car();
        Seconds(2.0f);
        car->setThrottleInput(0.5f);
        while (car->carSpeed < 12.0f && Time::Now() < 20.0f) Steps(1);
        // Less throttle than in the run-up, so that the turn is not driven under strong
        // acceleration.
        car->setThrottleInput(0.2f);
        car->setSteerInput(steer);
        Seconds(1.5f);
        const float yawRate = car->body->GetAngularVelocity().y;
        // Multiplying by the steering lets one check serve both directions: a yaw rate of -0.3
        // with steering -1 gives 0.3. The sideways position below works the same way.
        EXPECT_GT(yawRate * steer, 0.2f) << "positive steering turns right (clockwise from above)";
        EXPECT_TRUE(car->GetOnGround());
        const float x = car->transform()->GetPosition().x;
        EXPECT_GT(x * steer, 1.0f);
        car->setSteerInput(0.0f);
        Seconds(2.0f);
        EXPECT_LT(std::fabs(car->body->GetAngularVelocity().y), 0.1f) << "the car straightens";
    }
}

TEST_F(CarDrivingTest, TractionControlHoldsBackWheelspinOnALowGripSurface) {
    for (bool tcl : {true, false}) {
        Fresh();
        Track("Racing/PhysicMaterials/Sand");
        Skidmarks();
        ZUVOCarControllInput* car = Car();
        car->tclEnable = tcl;
        Seconds(2.0f);
        car->setThrottleInput(1.0f);
        bool seen = false;
        float spin = 0.0f;
        // 150 steps of 0.02 s are 3 s of full throttle.
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            seen = seen || car->tclTriggered;
            spin = std::max(spin, std::fabs(car->GetDrivetrain()->slipRatio));
        }
        // The flag has to show up at least once with the control on and not at all with it off.
        EXPECT_EQ(seen, tcl);
        EXPECT_GT(car->carSpeed, 3.0f);
        if (!tcl) {
            EXPECT_GT(spin, 0.4f) << "full throttle on sand spins the rear wheels";
        }
    }
}

// Drives a fixed script from a fresh scene and condenses the final state into one number. Fresh
// also seeds the random numbers again, and the inputs change after fixed numbers of steps, so two
// calls get the same conditions.
uint64_t RunHash() {
    RacingVehicleTest::Fresh();
    RacingVehicleTest::Track();
    RacingVehicleTest::Skidmarks();
    ZUVOCarControllInput* car = RacingVehicleTest::Car();
    RacingVehicleTest::Seconds(1.5f);
    car->setThrottleInput(1.0f);
    RacingVehicleTest::Seconds(3.0f);
    car->setSteerInput(0.6f);
    car->setBrakeInput(0.4f);
    RacingVehicleTest::Seconds(2.0f);
    StateHash h;
    h.Add(Physics::StateHash());
    h.Add(car->GetRpms());
    h.Add(car->GetGearInput());
    for (const Ref<ZUVOWheel>& w : car->wheels) {
        h.Add(w->angularVelocity);
        h.Add(w->slipRatio);
        h.Add(w->compression);
    }
    return h.Value();
}

// Compares for exact equality, with no tolerance. Both runs share one process, so anything the
// first leaves behind that influences the second shows up as a different hash.
TEST_F(CarDrivingTest, TheSameRunGivesTheSameState) {
    const uint64_t first = RunHash();
    const uint64_t second = RunHash();
    EXPECT_EQ(first, second);
}

}  // namespace
