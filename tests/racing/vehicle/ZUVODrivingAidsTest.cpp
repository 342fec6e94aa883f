/*
 * Puts the car into a chosen state (pedals, gear, wheel slip, velocity), calls the hub's
 * FixedUpdate once directly and reads back the throttle, brake or gear that it settled on. The
 * values written to the wheels and the drivetrain are therefore the ones the aid under test works
 * from. Where another aid or the automatic gearbox could change the same pedal, the test turns it
 * off first. Cases in a loop share one car, so each pass sets again the inputs that its result
 * depends on.
 */
#include <cmath>
#include <limits>

#include "platform/engine/physics/Rigidbody.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

// The test car settled on the track, and one control step of its hub run by hand at a chosen velocity
// (in the car's frame), so that each aid is seen on its own.
class ZUVODrivingAidsTest : public SettledCarTest {
protected:
    // The velocity is turned from the car's frame to the world's, so z is forward speed and x is
    // sideways slide whatever way the car settled. It has to be set before FixedUpdate, whose
    // results depend on it.
    void Step(Vec3 localVelocity) {
        body->SetVelocity(car->transform()->TransformDirection(localVelocity));
        car->FixedUpdate();
    }
    // Slip is given in multiples of the 0.08 peak: 6 units write a slip ratio of 0.48. The slip
    // angle is zeroed so that only spin counts, and wheels without drive keep their values.
    void PoweredSlip(float unitsOfPeak) {
        for (const Ref<ZUVOWheel>& w : d->poweredZUVOWheels) {
            w->maxSlip = 0.08f;
            w->maxAngle = 3.4f;
            w->slipRatio = unitsOfPeak * 0.08f;
            w->slipAngle = 0.0f;
        }
    }
};

TEST_F(ZUVODrivingAidsTest, TractionControlCutsTheThrottleOnlyWhenItMayAct) {
    struct Case {
        const char* what;
        float speed, slipUnits;
        int gear;
        bool enabled;
        // The cut keeps a floor of 0.15: at six units 0.15 + 0.85 × 0.3 = 0.405 of the full
        // throttle is left, at nine units just the 0.15.
        float expected;
        bool triggered;
    } cases[] = {
        {"no spin", 10.0f, 1.0f, 2, true, 1.0f, false},
        {"five times the peak is the edge", 10.0f, 4.99f, 2, true, 1.0f, false},
        {"six times the peak", 10.0f, 6.0f, 2, true, 0.15f + 0.85f * 0.3f, true},
        {"cut to nothing from 7.5 times", 10.0f, 9.0f, 2, true, 0.15f, true},
        {"below the minimum speed", 0.0005f, 9.0f, 2, true, 1.0f, false},
        {"in neutral", 10.0f, 9.0f, 1, true, 1.0f, false},
        {"switched off", 10.0f, 9.0f, 2, false, 1.0f, false},
    };
    d->automatic = false;
    for (const Case& c : cases) {
        // Gear indices start at reverse: 0 is reverse, 1 neutral and 2 first. Setting both fields
        // alike leaves no shift pending.
        d->gear = d->gearWanted = c.gear;
        car->tclEnable = c.enabled;
        car->setThrottleInput(1.0f);
        PoweredSlip(c.slipUnits);
        Step(Vec3(0.0f, 0.0f, c.speed));
        EXPECT_NEAR(car->actualInputTorque, c.expected, 1e-4f) << c.what;
        EXPECT_EQ(car->tclTriggered, c.triggered) << c.what;
    }
}

TEST_F(ZUVODrivingAidsTest, AbsReleasesTheBrakeAboveSixMetresPerSecond) {
    d->automatic = false;
    // 6.0 and 6.1 sit on either side of the threshold: at exactly 6 m/s the full brake still
    // reaches the wheels.
    for (float speed : {5.0f, 6.0f, 6.1f, 20.0f}) {
        car->setBrakeInput(1.0f);
        for (const Ref<ZUVOWheel>& w : car->wheels) {
            w->maxSlip = 0.08f;
            // A negative ratio is a wheel turning slower than the ground; 0.5 is 6.25 times the
            // 0.08 peak.
            w->slipRatio = -0.5f;
        }
        Step(Vec3(0.0f, 0.0f, speed));
        const bool acts = speed > 6.0f;
        EXPECT_EQ(car->absTriggered, acts) << speed;
        EXPECT_FLOAT_EQ(car->actualBrake, acts ? 0.0f : 1.0f) << speed;
        EXPECT_FLOAT_EQ(Wheel(car, 0)->brake, acts ? 0.0f : 1.0f) << speed;
    }
    // After a step with a wheel in the air the aids stand aside.
    car->onGround = false;
    // Brake input and slip carry over from the last pass, where the same 20 m/s released the
    // brake, so onGround alone makes the difference.
    Step(Vec3(0.0f, 0.0f, 20.0f));
    EXPECT_FLOAT_EQ(car->actualBrake, 1.0f);
}

TEST_F(ZUVODrivingAidsTest, StabilityControlBrakesTheOuterRearWheel) {
    d->automatic = false;
    car->setBrakeInput(0.0f);
    struct Case {
        // The last three cases each miss one condition: 8 m/s is too slow, and 2.9 degrees to
        // either side is too little drift.
        float speed, driftDeg;
        int braked;  // index in the hub's wheels, -1: none
    } cases[] = {{20.0f, 10.0f, car->wheelRR},
                 {20.0f, -10.0f, car->wheelRL},
                 {8.0f, 10.0f, -1},
                 {20.0f, 2.9f, -1},
                 {20.0f, -2.9f, -1}};
    for (const Case& c : cases) {
        const float a = c.driftDeg * Mathf::kDeg2Rad;
        // Dividing by the cosine keeps the forward part at exactly c.speed: for 20 m/s and 10
        // degrees v is about 20.3, of which about 3.5 goes sideways.
        const float v = c.speed / std::cos(a);
        Step(Vec3(v * std::sin(a), 0.0f, c.speed));
        EXPECT_EQ(car->escTriggered, c.braked >= 0) << c.speed << " " << c.driftDeg;
        // Checking all four wheels also shows that the brake from the case before is gone: the
        // second case expects the right rear back at 0.
        for (int i = 0; i < 4; ++i) {
            // 0.5 is within the cap of 2000 N·m over the rear brake's 1800 N·m.
            EXPECT_FLOAT_EQ(Wheel(car, static_cast<size_t>(i))->brake, i == c.braked ? 0.5f : 0.0f)
                << c.driftDeg << " " << i;
        }
    }
}

TEST_F(ZUVODrivingAidsTest, TheLimiterCutsTheThrottleAboveItsSpeed) {
    d->automatic = false;
    car->tclEnable = false;
    car->isTopSpeedLimited = true;
    car->topSpeedLimit = 30.0f;
    car->setThrottleInput(0.8f);
    Step(Vec3(0.0f, 0.0f, 30.1f));
    EXPECT_FLOAT_EQ(d->throttle, 0.0f);
    // Going from 30.1 to 29.9 shows that the cut does not latch; the throttle is back within one
    // step.
    Step(Vec3(0.0f, 0.0f, 29.9f));
    EXPECT_FLOAT_EQ(d->throttle, 0.8f);
}

TEST_F(ZUVODrivingAidsTest, AutomaticGearboxAtAStandstillSwapsThePedalsInReverse) {
    car->tclEnable = false;
    // Brake at rest in first: reverse.
    car->setBrakeInput(1.0f);
    Step(Vec3(0.0f));
    // At a standstill the change is complete after one step, with no step spent in neutral.
    EXPECT_EQ(d->gear, 0);
    EXPECT_EQ(d->gearWanted, 0);
    // In reverse the brake pedal drives and the throttle pedal brakes.
    car->setBrakeInput(0.6f);
    car->setThrottleInput(0.05f);
    Step(Vec3(0.0f, 0.0f, -3.0f));
    EXPECT_FLOAT_EQ(car->actualInputTorque, 0.6f);
    EXPECT_FLOAT_EQ(car->actualBrake, 0.05f);
    // Throttle at rest: first gear; both pedals at rest end in first as well.
    car->setBrakeInput(0.5f);
    car->setThrottleInput(0.5f);
    // The car is still in reverse here and both pedals are pressed equally, so the throttle pedal
    // wins and the box goes from 0 to 2.
    Step(Vec3(0.0f));
    EXPECT_EQ(d->gear, 2);
    EXPECT_EQ(d->gearWanted, 2);
}

TEST_F(ZUVODrivingAidsTest, DownShiftsAimBelowTheSpeedAndMaySkipGears) {
    // Both lists are indexed by gear, so reverse comes first with negative values and neutral has
    // ratio 0 and a speed that is never exceeded.
    d->gearRatios = {-3.0f, 0.0f, 3.0f, 2.0f, 1.4f};
    d->gearSpeed = {-15.0f, std::numeric_limits<float>::max(), 15.0f, 25.0f, 35.0f};
    // 10 m/s goes from index 4 straight to 2. 14 m/s is still under the 15 of index 2, yet 3 is
    // chosen, which leaves a margin below the limit.
    for (const auto& [speed, target] : {std::pair{10.0f, 2}, std::pair{14.0f, 3}}) {
        d->gear = d->gearWanted = 4;
        // A last shift far in the past keeps the wait between shifts from blocking this one.
        d->lastTimeShifted = -10.0f;
        car->setThrottleInput(0.3f);
        car->setBrakeInput(0.0f);
        Step(Vec3(0.0f, 0.0f, speed));
        EXPECT_EQ(d->gearWanted, target) << speed;
        EXPECT_EQ(d->gear, 1) << "through neutral";
        EXPECT_TRUE(d->shiftingDown);
    }
}

TEST_F(ZUVODrivingAidsTest, ThrottleRampsBackInAfterAGearRequest) {
    car->tclEnable = false;
    d->gear = d->gearWanted = 3;
    d->lastTimeShifted = Time::Now() - 0.1f;  // no new shift in this step
    car->setThrottleInput(0.3f);
    for (float since : {0.0f, 0.2f, 0.4f, 0.8f, 1.5f}) {
        // The ramp runs on the hub's own lastShiftTime, not on the drivetrain's lastTimeShifted.
        // At 0.4 s half of the 0.3 input passes, 0.15; from 0.8 s on all of it does.
        car->lastShiftTime = Time::Now() - since;
        Step(Vec3(0.0f, 0.0f, 20.0f));
        EXPECT_NEAR(car->actualInputTorque, 0.3f * std::min(since / 0.8f, 1.0f), 1e-5f) << since;
    }
}

TEST_F(ZUVODrivingAidsTest, HandsItsValuesOnToTheTrailerAndTheHookAndTakesTheEngineStart) {
    Built trailer = BuildCar({{0.8f, 0.35f, -1.4f}, {-0.8f, 0.35f, 1.3f}}, Vec3(0.0f), 300.0f, false);
    trailer.Activate();
    car->trailer = Ref<ZUVOCarControllInput>(trailer.hub);
    float seen[4] = {};
    // The callback writes into a local array by reference, so it is valid only while this test
    // body runs.
    car->onInputsUpdate = [&](float s, float t, float b, float h) {
        seen[0] = s, seen[1] = t, seen[2] = b, seen[3] = h;
    };
    d->automatic = false;
    car->tclEnable = false;
    car->setThrottleInput(0.4f);
    car->setBrakeInput(0.0f);
    car->setHandBrakeInput(0.2f);
    car->setSteerInput(-0.3f);
    Step(Vec3(0.0f, 0.0f, 10.0f));
    EXPECT_FLOAT_EQ(trailer.hub->_inputTorque, 0.4f);
    EXPECT_FLOAT_EQ(trailer.hub->handbrake, 0.2f);
    EXPECT_FLOAT_EQ(trailer.hub->inputSteer, -0.3f);
    EXPECT_FLOAT_EQ(seen[0], -0.3f);
    EXPECT_FLOAT_EQ(seen[1], 0.4f);
    EXPECT_FLOAT_EQ(seen[3], 0.2f);
    EXPECT_FLOAT_EQ(d->clutchInput, 0.3f) << "the automatic clutch slips while the handbrake is on";

    // A running engine is not cranked again; the request is still consumed.
    ASSERT_TRUE(d->engineStarted);
    car->startEngine = true;
    Step(Vec3(0.0f, 0.0f, 10.0f));
    EXPECT_FALSE(car->startEngine);
    EXPECT_FALSE(d->startEngine);
}

}  // namespace
