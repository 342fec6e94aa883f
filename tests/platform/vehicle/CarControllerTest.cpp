/*
 * Drives a complete car on a physics road and checks what the controller makes of its inputs:
 * gears, brakes, steering, grip, boost and sound. Tests set the controller's input fields, advance
 * the physics in steps of 0.02 s, then read its public state, the wheels or the body. Launch gives
 * the car a speed where getting there is not the point. Speeds of the car are in km/h, while body
 * velocity is in m/s. Tests that compare several setups call Fresh before building the next road
 * and car, so that runs do not affect each other.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/input/Input.h"
#include "tests/platform/vehicle/CarFixture.h"

namespace vehicle::testing {
namespace {

using CarControllerTest = CarTest;

// Degrees from 0 to 360, so a slight left turn reads near 360 and needs DeltaAngle before its sign
// means anything.
float Yaw(const TestCar& t) {
    return t.root->transform().GetEulerAngles().y;
}

TEST_F(CarControllerTest, SettlesOnItsWheels) {
    Road();
    TestCar t = BuildCar();
    Seconds(3.0f);
    EXPECT_TRUE(t.car->isGrounded);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(t.car->IsWheelGrounded(i)) << i;
        // The same compression at all four wheels shows that the weight is evenly carried.
        EXPECT_NEAR(t.wheels[static_cast<size_t>(i)]->compression(), 0.1f, 0.02f) << i;
    }
    EXPECT_LT(t.car->speed, 0.1f);
    EXPECT_NEAR(t.root->transform().Up().y, 1.0f, 1e-3f);
    // Gear 0 is the lowest forward gear; reverse is told by the direction, not by the gear number.
    EXPECT_EQ(t.car->currentGear, 0);
    EXPECT_EQ(t.car->direction, 1);
    EXPECT_NEAR(t.car->engineRPM, t.car->minEngineRPM, 50.0f);
}

TEST_F(CarControllerTest, AcceleratesThroughTheGears) {
    Road();
    TestCar t = BuildCar();
    Seconds(1.0f);
    t.car->throttleInput = 1.0f;
    int highestGear = 0;
    bool sawShift = false, gearWentDown = false;
    float lastSpeed = 0.0f;
    for (int i = 0; i < 500; ++i) {  // 10 s
        Steps(1);
        sawShift |= t.car->changingGear;
        // Comparing with the highest gear so far also catches a short drop during a shift.
        gearWentDown |= t.car->currentGear < highestGear;
        highestGear = std::max(highestGear, t.car->currentGear);
        // The revs may run 3% over the maximum.
        EXPECT_LE(t.car->engineRPM, t.car->maxEngineRPM * 1.03f);
        // Speed is compared once a second, so a pause in the pull during a shift does not count as
        // losing speed.
        if (i % 50 == 49) {
            EXPECT_GT(t.car->speed, lastSpeed) << "still gaining at step " << i;
            lastSpeed = t.car->speed;
        }
    }
    EXPECT_TRUE(sawShift);
    EXPECT_FALSE(gearWentDown);
    EXPECT_GE(highestGear, 3);
    EXPECT_GT(t.car->speed, 90.0f);
    EXPECT_NEAR(t.root->transform().GetPosition().x, 0.0f, 0.5f) << "runs straight";
    EXPECT_GT(t.car->engineRPM, t.car->gearShiftDownRPM);
}

TEST_F(CarControllerTest, DrivesTheWheelsItIsToldTo) {
    struct Case {
        DriveWheels drive;
        bool front, rear;
    } cases[] = {
        {DriveWheels::Front, true, false}, {DriveWheels::Rear, false, true}, {DriveWheels::All, true, true}};
    for (const Case& c : cases) {
        Fresh();
        Road();
        TestCar t = BuildCar();
        t.car->driveWheels = c.drive;
        Seconds(1.0f);
        t.car->throttleInput = 1.0f;
        Seconds(2.0f);
        EXPECT_GT(t.car->speed, 25.0f) << static_cast<int>(c.drive);
        // Comparing the two truth values tests both sides: driven wheels must have torque and the
        // others none. Wheels 0 and 1 are in front, 2 and 3 behind.
        EXPECT_EQ(t.wheels[0]->motorTorque > 0.0f, c.front) << static_cast<int>(c.drive);
        EXPECT_EQ(t.wheels[3]->motorTorque > 0.0f, c.rear) << static_cast<int>(c.drive);
        EXPECT_NEAR(t.root->transform().GetPosition().x, 0.0f, 0.5f);
    }
}

TEST_F(CarControllerTest, ReachesAndHoldsItsTopSpeed) {
    Road(6000.0f);
    TestCar t = BuildCar();
    t.car->engineTorque = 3000.0f;
    t.car->maxSpeed = 120.0f;
    Seconds(1.0f);
    t.car->throttleInput = 1.0f;
    Seconds(25.0f);
    EXPECT_EQ(t.car->currentGear, t.car->totalGears - 1);
    float lo = 1e9f, hi = 0.0f;
    // Three seconds are sampled, so swinging round the limit would show. The band runs from 115.2
    // to 121.2 km/h.
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        lo = std::min(lo, t.car->speed);
        hi = std::max(hi, t.car->speed);
    }
    EXPECT_GT(lo, 120.0f * 0.96f);
    EXPECT_LT(hi, 120.0f * 1.01f);
}

TEST_F(CarControllerTest, StopsUnderBrakeThenBacksUpOnIt) {
    Road();
    TestCar t = BuildCar();
    Launch(t, 80.0f);
    ASSERT_GT(t.car->speed, 70.0f);
    const float z0 = t.root->transform().GetPosition().z;
    t.car->brakeInput = 1.0f;
    float stoppedAfter = -1.0f;
    // The time stays negative until the car is nearly still, which also ends the loop. A car that
    // has not stopped after 300 steps, 6 s, fails the assertion below.
    for (int i = 0; i < 300 && stoppedAfter < 0.0f; ++i) {
        Steps(1);
        if (t.car->speed < 1.0f) stoppedAfter = static_cast<float>(i + 1) * 0.02f;
    }
    ASSERT_GT(stoppedAfter, 0.0f);
    EXPECT_LT(stoppedAfter, 4.0f);
    // From 80 km/h, stopping in 45 m takes a mean deceleration of about 5.5 m/s².
    EXPECT_LT(t.root->transform().GetPosition().z - z0, 45.0f);
    EXPECT_NEAR(t.root->transform().GetPosition().x, 0.0f, 0.5f) << "brakes straight";
    // Still on the brake at a standstill: reverse, and the car backs up.
    Seconds(2.0f);
    EXPECT_EQ(t.car->direction, -1);
    // The velocity along the car's own forward direction is negative when it backs up.
    EXPECT_LT(glm::dot(t.body->GetVelocity(), t.root->transform().Forward()), -1.0f);
    EXPECT_LE(t.car->speed, t.car->maxReverseSpeed * 1.02f);
    // Throttle again: forward.
    t.car->brakeInput = 0.0f;
    t.car->throttleInput = 1.0f;
    Seconds(3.0f);
    EXPECT_EQ(t.car->direction, 1);
    EXPECT_GT(glm::dot(t.body->GetVelocity(), t.root->transform().Forward()), 1.0f);
}

TEST_F(CarControllerTest, AbsAndTcsKeepTheTyresNearTheirGrip) {
    // Index 0 holds the run without aids and index 1 the run with them; both must be done before
    // the comparisons at the end.
    float stopWith[2] = {0.0f, 0.0f};
    float spinWith[2] = {0.0f, 0.0f};
    for (int aids = 0; aids < 2; ++aids) {
        Fresh();
        Road();
        TestCar t = BuildCar();
        t.car->ABS = t.car->TCS = aids == 1;
        t.car->engineTorque = 4000.0f;  // enough to spin the rear wheels
        Seconds(1.0f);
        t.car->throttleInput = 1.0f;
        for (int i = 0; i < 50; ++i) {
            Steps(1);
            WheelHit hit;
            // Slip is read just while the wheel touches the ground, and the largest value in the
            // first second of throttle is kept.
            if (t.wheels[2]->GetGroundHit(hit)) spinWith[aids] = std::max(spinWith[aids], hit.forwardSlip);
        }
        t.car->throttleInput = 0.0f;
        Launch(t, 90.0f);
        const float z0 = t.root->transform().GetPosition().z;
        t.car->brakeInput = 1.0f;
        int lockedSteps = 0, longestLock = 0;
        for (int i = 0; i < 300 && t.car->speed > 1.0f; ++i) {
            Steps(1);
            // Counts locked steps in a row and starts again at 0 when the wheel turns. Below 20
            // km/h nothing is counted, because a wheel coming to rest with the car is no lock.
            lockedSteps = t.car->speed > 20.0f && t.wheels[0]->rpm() == 0.0f ? lockedSteps + 1 : 0;
            longestLock = std::max(longestLock, lockedSteps);
        }
        stopWith[aids] = t.root->transform().GetPosition().z - z0;
        // More than 5 steps is over 0.1 s. Without aids the wheel must lock that long; with them
        // it may lock briefly but no longer.
        EXPECT_EQ(longestLock > 5, aids == 0)
            << "aids " << aids << ": wheels locked for " << longestLock << " steps";
    }
    // The stop with aids has to be at least 15% shorter.
    EXPECT_LT(stopWith[1], stopWith[0] * 0.85f) << "ABS stops shorter";
    EXPECT_LT(spinWith[1], spinWith[0]) << "TCS spins less";
    EXPECT_LT(spinWith[1], 1.0f);
}

TEST_F(CarControllerTest, TurnsWhichWayItIsSteered) {
    for (float steer : {1.0f, -1.0f}) {
        Fresh();
        Road();
        TestCar t = BuildCar();
        Launch(t, 40.0f);
        t.car->throttleInput = 0.3f;
        t.car->steerInput = steer * 0.4f;  // about the grip limit at this speed
        Seconds(2.0f);
        // Brings the yaw into -180..180. A left turn that reads 320 becomes -40, and times a steer
        // of -1 that is 40, so one check serves both sides.
        const float turned = Mathf::DeltaAngle(0.0f, Yaw(t));
        EXPECT_GT(turned * steer, 30.0f) << "steer " << steer;
        EXPECT_GT(t.root->transform().GetPosition().x * steer, 2.0f);
        EXPECT_FALSE(t.car->driftingNow) << "grip turn at 40 km/h";
        EXPECT_TRUE(t.car->isGrounded);
        // The front wheels are turned, within the lock.
        EXPECT_GT(t.wheels[0]->steerAngle * steer, 5.0f);
        // At 40 km/h the lock is already narrower than at rest, so 0.4 of the input gives less
        // than 0.4 of the full angle.
        EXPECT_LT(t.wheels[0]->steerAngle * steer, 0.4f * t.car->steerAngle);
        EXPECT_EQ(t.wheels[2]->steerAngle, 0.0f);
    }
}

TEST_F(CarControllerTest, SteeringLockNarrowsWithSpeed) {
    Road();
    TestCar t = BuildCar();
    Launch(t, 120.0f);
    t.car->throttleInput = 0.5f;
    t.car->steerInput = 1.0f;
    Steps(5);
    // Full steering at 120 km/h gives the high-speed angle, not the full lock.
    EXPECT_NEAR(t.wheels[0]->steerAngle, t.car->highspeedSteerAngle, 1.0f);
}

TEST_F(CarControllerTest, DriftsUnderHandbrakeAtSpeed) {
    Road();
    TestCar t = BuildCar();
    Launch(t, 80.0f);
    EXPECT_FALSE(t.car->driftingNow);
    t.car->steerInput = 0.5f;
    t.car->handbrakeInput = 1.0f;
    bool drifted = false;
    float widest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        drifted |= t.car->driftingNow;
        // The drift angle has a sign for its side, so its size is compared.
        widest = std::max(widest, std::fabs(t.car->driftAngle));
    }
    EXPECT_TRUE(drifted);
    EXPECT_GT(widest, 15.0f);
    EXPECT_TRUE(t.car->isGrounded) << "slides, does not roll over";
    // Drift friction on and off.
    t.car->ApplyWheelFriction(true);
    // Drift friction moves the sideways peak out from slip 0.2 to 0.4 and the forward peak in from
    // 0.4 to 0.25. Switching it off must bring both back.
    EXPECT_FLOAT_EQ(t.wheels[3]->sidewaysFriction.extremumSlip, 0.4f);
    EXPECT_FLOAT_EQ(t.wheels[3]->sidewaysFriction.asymptoteValue, 0.75f);
    EXPECT_FLOAT_EQ(t.wheels[3]->forwardFriction.extremumSlip, 0.25f);
    t.car->ApplyWheelFriction(false);
    EXPECT_FLOAT_EQ(t.wheels[3]->sidewaysFriction.extremumSlip, 0.2f);
    EXPECT_FLOAT_EQ(t.wheels[3]->forwardFriction.extremumSlip, 0.4f);
}

TEST_F(CarControllerTest, LeavesTheGroundOnARampAndReportsIt) {
    Road();
    // Tilted by 15 degrees, the 10 m box has the low edge of its top at about y = 0 and the high
    // edge near 2.6 m. The centre height of 1.05 is what makes the car meet a slope and not a
    // step.
    SceneObject* ramp = Box("Ramp", Vec3(0.0f, 1.05f, 60.0f), Vec3(8.0f, 0.5f, 10.0f));
    ramp->transform().SetEulerAngles(Vec3(-15.0f, 0.0f, 0.0f));
    TestCar t = BuildCar();
    Launch(t, 80.0f);
    t.car->throttleInput = 0.5f;
    int airborneSteps = 0;
    bool landed = false;
    for (int i = 0; i < 400 && !landed; ++i) {
        Steps(1);
        const bool noWheel = !t.car->IsWheelGrounded(0) && !t.car->IsWheelGrounded(1) &&
                             !t.car->IsWheelGrounded(2) && !t.car->IsWheelGrounded(3);
        if (noWheel) {
            ++airborneSteps;
            EXPECT_FALSE(t.car->isGrounded);
        } else if (airborneSteps > 10 && t.car->isGrounded) {
            // Reached after more than 10 airborne steps, so a short hop at the ramp's edge is not
            // taken for the landing.
            landed = true;
        }
    }
    EXPECT_GT(airborneSteps, 20) << "in the air for more than 0.4 s";
    EXPECT_TRUE(landed);
    EXPECT_GT(t.root->transform().Up().y, 0.9f) << "lands on its wheels";
}

TEST_F(CarControllerTest, DrivesNotWhenItMayNot) {
    Road();
    {
        TestCar t = BuildCar();
        Seconds(1.0f);
        // Throttle and steering are both held, to show that neither reaches the wheels without
        // control.
        t.car->canControl = false;
        t.car->throttleInput = 1.0f;
        t.car->steerInput = 1.0f;
        Seconds(3.0f);
        EXPECT_LT(t.car->speed, 1.0f);
        EXPECT_EQ(t.wheels[0]->steerAngle, 0.0f);
        // Rolling when control goes: held on the brakes.
        t.car->steerInput = 0.0f;
        // The throttle is still at 1 from before, so the car sets off as soon as control returns.
        // It stays at 1 when control goes again, which means the stop cannot come from lifting
        // off.
        t.car->canControl = true;
        Seconds(2.0f);
        ASSERT_GT(t.car->speed, 20.0f);
        t.car->canControl = false;
        Seconds(5.0f);
        EXPECT_LT(t.car->speed, 1.0f);
    }
    Fresh();
    Road();
    {
        TestCar t = BuildCar();
        Seconds(1.0f);
        t.car->KillEngine();
        t.car->throttleInput = 1.0f;
        Seconds(2.0f);
        EXPECT_LT(t.car->speed, 1.0f);
        EXPECT_LT(t.car->engineRPM, 100.0f);
        EXPECT_EQ(t.car->engineSoundVolume, 0.0f);
        // The throttle was held all the while, so restarting the engine is enough to drive off.
        t.car->StartEngine();
        Seconds(2.0f);
        EXPECT_GT(t.car->speed, 10.0f);
        // A disabled controller leaves the wheels undriven.
        t.car->SetEnabled(false);
        const float before = t.car->speed;
        // No step has run since the controller was switched off, so disabling itself must clear
        // the torque.
        EXPECT_EQ(t.wheels[2]->motorTorque, 0.0f);
        Seconds(2.0f);
        // The controller is off, so the speed is taken from the body; 3.6 turns m/s into the km/h
        // of the value before.
        EXPECT_LT(glm::length(t.body->GetVelocity()) * 3.6f, before);
    }
}

TEST_F(CarControllerTest, HeldKeysDriveAPlayerCarButNotAnAiCar) {
    for (bool ai : {false, true}) {
        Fresh();
        Road();
        TestCar t = BuildCar();
        t.car->AIController = ai;
        Seconds(1.0f);
        Input::Reset();
        // One event holds the key until the release below. An input frame begins before each
        // physics step, as keys are read per frame.
        Input::KeyEvent(KeyCode::UpArrow, true);
        for (int i = 0; i < 100; ++i) {
            Input::BeginFrame(0.02f);
            Steps(1);
        }
        Input::KeyEvent(KeyCode::UpArrow, false);
        Input::BeginFrame(0.02f);
        // The same keys must move the player's car and leave the AI car standing.
        EXPECT_EQ(t.car->speed > 10.0f, !ai) << "ai " << ai;
        EXPECT_EQ(t.car->throttleInput, 0.0f) << "the keys leave the input fields alone";
        Input::Reset();
    }
}

TEST_F(CarControllerTest, ManualGearboxChangesOnlyOnRequestAfterTheDelay) {
    // The setting is static and not a field of the car, so it is made before the car is built.
    VehicleSettings::automaticGear = false;
    Road();
    TestCar t = BuildCar();
    Seconds(1.0f);
    t.car->gearShiftingDelay = 0.3f;
    t.car->ChangeGear(2);
    EXPECT_TRUE(t.car->changingGear);
    // The old gear stays in until the delay is over. The checks at 0.2 s and 0.4 s lie on either
    // side of the 0.3 s.
    EXPECT_EQ(t.car->currentGear, 0);
    Seconds(0.2f);
    EXPECT_TRUE(t.car->changingGear);
    Seconds(0.2f);
    EXPECT_FALSE(t.car->changingGear);
    EXPECT_EQ(t.car->currentGear, 2);
    t.car->throttleInput = 1.0f;
    Seconds(4.0f);
    EXPECT_EQ(t.car->currentGear, 2) << "no shifting by itself";
    // -1 asks for reverse, which shows as direction -1 with gear 0.
    t.car->ChangeGear(-1);
    Seconds(0.4f);
    EXPECT_EQ(t.car->direction, -1);
    EXPECT_EQ(t.car->currentGear, 0);
    // Out of range requests are clamped.
    t.car->ChangeGear(99);
    Seconds(0.4f);
    EXPECT_EQ(t.car->currentGear, t.car->totalGears - 1);
    EXPECT_EQ(t.car->direction, 1);
}

TEST_F(CarControllerTest, NitrousBoostsWhileItLastsAndTurboSpoolsUp) {
    float plain = 0.0f;
    // The run without boost has to come first, because the boosted one is measured against its
    // gain.
    for (bool boost : {false, true}) {
        Fresh();
        Road(6000.0f);
        TestCar t = BuildCar();
        t.car->useNOS = true;
        t.car->nosAmount = 100.0f;
        t.car->nosConsumption = 25.0f;
        Launch(t, 80.0f);
        t.car->throttleInput = 1.0f;
        Seconds(1.0f);  // into its gear
        const float start = t.car->speed;
        // A boost input of 1 is the resting value and uses nothing from the tank.
        t.car->boostInput = boost ? 1.81f : 1.0f;
        Seconds(2.0f);
        const float gained = t.car->speed - start;
        if (!boost) {
            EXPECT_FALSE(t.car->nosActive);
            EXPECT_EQ(t.car->nosAmount, 100.0f);
            plain = gained;
            continue;
        }
        EXPECT_TRUE(t.car->nosActive);
        EXPECT_NEAR(t.car->nosAmount, 50.0f, 1.0f) << "25 a second";
        EXPECT_GT(gained, plain * 1.3f);
        // The 50 left last 2 s at 25 a second, so after 2.5 s the tank is empty, and it must stop
        // at exactly 0.
        Seconds(2.5f);
        EXPECT_EQ(t.car->nosAmount, 0.0f);
        EXPECT_FALSE(t.car->nosActive) << "an empty tank boosts nothing";
        // Lifting off the throttle ends the boost too.
        t.car->nosAmount = 50.0f;
        t.car->throttleInput = 0.3f;
        Steps(2);
        EXPECT_FALSE(t.car->nosActive);
        // The boost input is still up, so the throttle alone ends the boost. The amount is exact:
        // not even one step was used up.
        EXPECT_EQ(t.car->nosAmount, 50.0f);
    }
    Fresh();
    Road();
    TestCar t = BuildCar();
    t.car->useTurbo = true;
    Seconds(1.0f);
    // Standing at idle gives no turbo pressure; it builds under throttle.
    EXPECT_EQ(t.car->turboBoost, 0.0f);
    t.car->throttleInput = 1.0f;
    Seconds(2.0f);
    EXPECT_GT(t.car->turboBoost, 0.2f);
}

TEST_F(CarControllerTest, OffroadSurfacesHaveTheirOwnGrip) {
    SceneObject* road = Road();
    // The surface is found by the tag of the object under the wheels, so changing the tag changes
    // the grip without moving the car.
    road->tag = "sand";
    TestCar t = BuildCar();
    // The first number is the forward stiffness and the second the sideways one, as the checks
    // below show.
    t.car->offroadSurfaces.push_back(OffroadSurface{"sand", 0.6f, 0.5f, nullptr});
    Seconds(1.0f);
    EXPECT_TRUE(t.car->offroad);
    EXPECT_NEAR(t.wheels[2]->sidewaysFriction.stiffness, 0.5f, 1e-5f);
    EXPECT_NEAR(t.wheels[2]->forwardFriction.stiffness, 0.6f, 1e-5f);
    road->tag = "asphalt";
    Steps(2);
    EXPECT_FALSE(t.car->offroad);
    EXPECT_NEAR(t.wheels[2]->sidewaysFriction.stiffness, 1.0f, 1e-5f);
}

TEST_F(CarControllerTest, EngineSoundFollowsRpmAndThrottle) {
    Road();
    TestCar t = BuildCar();
    t.car->maxEngineSoundPitch = 1.6f;
    t.car->maxEngineSoundVolume = 0.8f;
    Seconds(1.0f);
    // Taken after a second at idle, as the base for the rise under throttle.
    const float idlePitch = t.car->engineSoundPitch;
    EXPECT_NEAR(idlePitch, t.car->minEngineSoundPitch, 0.05f);
    t.car->throttleInput = 1.0f;
    Seconds(1.5f);
    EXPECT_GT(t.car->engineSoundPitch, idlePitch + 0.2f);
    EXPECT_LE(t.car->engineSoundPitch, 1.6f);
    // Full throttle brings the volume right up to its maximum, while the pitch has to stay within
    // its own.
    EXPECT_NEAR(t.car->engineSoundVolume, 0.8f, 1e-4f);
}

TEST_F(CarControllerTest, DrivingIsDeterministic) {
    auto run = [] {
        Fresh();
        Road();
        TestCar a = BuildCar(Vec3(0.0f, 0.6f, 0.0f), "A");
        // The second car starts 6 m to the right and steers further right, away from the first.
        // Its handbrake slide brings the drift code into the comparison as well.
        TestCar b = BuildCar(Vec3(6.0f, 0.6f, 0.0f), "B");
        Steps(20);
        a.car->throttleInput = 1.0f;
        b.car->throttleInput = 0.7f;
        b.car->steerInput = 0.4f;
        Steps(150);
        b.car->handbrakeInput = 1.0f;
        Steps(100);
        return Physics::StateHash();
    };
    const uint64_t first = run();
    // The hashes must be equal, with no tolerance, so state left over from the first run would
    // show here.
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace vehicle::testing
