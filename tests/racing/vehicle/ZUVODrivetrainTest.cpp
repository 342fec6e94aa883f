/*
 * Checks the engine, gearbox, fuel and starter of the drivetrain at three levels. Bench gives a
 * bare drivetrain whose torque and turbo formulas are called directly at a chosen engine speed.
 * Other tests build or settle a whole car and let physics steps carry out shifts, starting and
 * stopping. The fields are set by hand right before a call or step, because running steps go on
 * changing them.
 */
#include <cmath>
#include <limits>

#include "platform/engine/physics/Rigidbody.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

using ZUVODrivetrainTest = RacingVehicleTest;

// A drivetrain with the default engine, never started (its object stays inactive).
ZUVODrivetrain* Bench() {
    SceneObject* o = SceneObject::Create("Bench");
    o->SetActive(false);
    ZUVODrivetrain* d = o->AddComponent<ZUVODrivetrain>();
    // The object never starts, so the limiter is set here. With a top speed of 6400 rpm it sits at
    // 6900, and the torque cases at 6900 and 6901 stand on either side of it.
    d->revLimiterRPM = d->maxRPM + 500.0f;
    return d;
}

// Torque peaks at 664 at 4000 rpm and is three quarters of that, 498, at half the speed. Past the
// limiter and at the lowest speeds it is zero.
TEST_F(ZUVODrivetrainTest, TorqueCurveOfTheDefaultEngine) {
    ZUVODrivetrain* d = Bench();
    struct Case {
        float rpm, torque;
    } cases[] = {{2000.0f, 498.0f},  {4000.0f, 664.0f}, {5000.0f, 605.43f}, {6400.0f, 326.61f},
                 {6900.0f, 171.39f}, {6901.0f, 0.0f},   {10.0f, 0.0f},      {0.0f, 0.0f}};
    for (const Case& c : cases) {
        d->rpm = c.rpm;
        EXPECT_NEAR(d->CalcEngineTorque(), c.torque, 0.01f) << c.rpm;
    }
    // Nitro: the torque times max(3 × durability, 1.1) while there is nitro left, which it burns.
    d->useNitro = true;
    // The call is not a pure query: with nitro on it also uses up nitro. Once the tank is set to
    // zero the plain 664 returns, although the nitro switch is still on.
    d->rpm = 4000.0f;
    EXPECT_NEAR(d->CalcEngineTorque(), 664.0f * 1.5f, 0.01f);
    EXPECT_LT(d->nitroFuel, 100.0f);
    d->nitroFuel = 0.0f;
    EXPECT_NEAR(d->CalcEngineTorque(), 664.0f, 0.01f);
}

// Boost grows with engine speed, stops at 15 psi and never goes below zero, even for a negative
// speed. Power and torque are raised by the same factor.
TEST_F(ZUVODrivetrainTest, TurboBoostAndItsShareOfPowerAndTorque) {
    ZUVODrivetrain* d = Bench();
    struct Case {
        float rpm, psi;
    } cases[] = {{3500.0f, 11.25f}, {0.0f, 0.0f}, {-5.0f, 0.0f}, {6500.0f, 15.0f}};
    for (const Case& c : cases) {
        d->rpm = c.rpm;
        EXPECT_NEAR(d->CalcTurbo(), c.psi, 1e-3f) << c.rpm;
    }
    EXPECT_NEAR(d->GetMaxPowerWithTurbo() / d->maxPower, 2.0204f, 1e-4f);
    EXPECT_NEAR(d->GetMaxTorqueWithTurbo() / d->maxTorque, 2.0204f, 1e-4f);
}

TEST_F(ZUVODrivetrainTest, GearSpeedsLayoutAndSettings) {
    Built b =
        BuildCar({{-0.8f, 0.35f, 1.3f}, {0.8f, 0.35f, 1.3f}, {-0.8f, 0.35f, -1.3f}, {0.8f, 0.35f, -1.3f}},
                 Vec3(0.0f, 0.3f, 0.0f));
    // Index 0 is reverse, 1 is neutral and 2 is first gear. The ratios must be set before
    // activation, because the speed table is checked after the first step. Neutral has a ratio of
    // 0 and no speed of its own, so its entry is the largest float.
    b.drivetrain->gearRatios = {-3.0f, 0.0f, 3.0f, 1.5f};
    b.Activate();
    Steps(1);
    ZUVODrivetrain* d = b.drivetrain;
    ASSERT_EQ(d->gearSpeed.size(), 4u);
    EXPECT_NEAR(d->gearSpeed[2], 22.82f, 0.01f);
    EXPECT_NEAR(d->gearSpeed[0], -22.82f, 0.01f);
    EXPECT_EQ(d->gearSpeed[1], std::numeric_limits<float>::max());
    EXPECT_EQ(d->GetDrivetrain(), "RWD");
    EXPECT_EQ(d->SetDrivetrain(0), "FWD");
    EXPECT_EQ(d->GetDrivetrain(), "FWD");
    EXPECT_EQ(d->SetDrivetrain(2), "AWD/4x4");
    EXPECT_EQ(d->poweredZUVOWheels.size(), 4u);
    // An unknown layout only returns this text; the four wheels of the last valid choice stay
    // powered.
    EXPECT_EQ(d->SetDrivetrain(7), "Not Asigned!");
    EXPECT_EQ(d->poweredZUVOWheels.size(), 4u);
    d->SetDifferentialLockCoefficient(250.0f);
    EXPECT_FLOAT_EQ(d->differentialLockCoefficient, 100.0f);
    // While running, the power setters change the base values the steps derive the current ones from.
    d->SetMaxPower(100000.0f);
    EXPECT_FLOAT_EQ(d->GetOriginalPower(), 100000.0f);
}

// The test car settled with its engine running, its hub's gearbox kept out of the way.
class ZUVODrivetrainCarTest : public SettledCarTest {
protected:
    void SetUp() override {
        SettledCarTest::SetUp();
        d->automatic = false;
    }
};

// Moving the last shift into the past keeps the shift spacing from refusing the change. The box
// goes from gear 5 to neutral, index 1, at once and takes the wanted gear only after the wait. The
// loop is capped so that a shift that never ends fails instead of hanging.
TEST_F(ZUVODrivetrainCarTest, AGearChangeWaitsOneShiftSpeedInNeutral) {
    d->lastTimeShifted = -10.0f;
    d->gear = d->gearWanted = 5;
    d->changeGearToTarget(3, d->ShiftSpeed);
    EXPECT_EQ(d->gear, 1);
    EXPECT_EQ(d->gearWanted, 3);
    EXPECT_TRUE(d->isShiftting);
    EXPECT_TRUE(d->shiftingDown);
    EXPECT_TRUE(d->shiftingDownSoundSignal);
    int steps = 0;
    while (d->gear == 1 && steps < 100) {
        Steps(1);
        ++steps;
    }
    EXPECT_EQ(d->gear, 3);
    EXPECT_EQ(steps, 16) << "the first step after 0.3 s";
    Steps(1);
    EXPECT_FALSE(d->isShiftting);
}

TEST_F(ZUVODrivetrainCarTest, AClosedManualClutchHoldsTheGear) {
    d->automaticClucth = false;
    // The scale runs against intuition: 1 is a closed clutch and 0 a pressed one. While it is
    // closed the wanted gear stays pending and the old one engaged.
    car->setClutchInput(1.0f);
    d->lastTimeShifted = -10.0f;
    d->ShiftUp();
    EXPECT_EQ(d->gearWanted, 3);
    Seconds(1.0f);
    EXPECT_EQ(d->gear, 2);
    car->setClutchInput(0.0f);
    Seconds(1.0f);
    EXPECT_EQ(d->gear, 3) << "with the clutch pressed the change goes through";
}

TEST_F(ZUVODrivetrainCarTest, LaunchIdleFuelAndStall) {
    // Traction control could cut the throttle, and the idle target below needs all of it: 800 +
    // 2133.3 = 2933.3 rpm.
    car->tclEnable = false;
    car->setThrottleInput(1.0f);
    Steps(1);
    EXPECT_NEAR(d->minRPM, 800.0f + 6400.0f / 3.0f, 0.1f) << "idle target in first gear at full throttle";

    // Fuel: current power × throttle × 6.93e-5 kg per horsepower-second: about 0.0208 kg/s at 300 hp.
    Rigidbody* tank = d->fuelTankBody.Get();
    ASSERT_NE(tank, nullptr);
    d->throttle = 1.0f;
    d->rpm = 5000.0f;
    const float before = tank->mass;
    // Called directly, so the tank loses exactly one step's fuel. Dividing by the step time and
    // the current power and multiplying by 300 gives the rate at 300 hp: 300 × 6.93e-5 = 0.0208.
    d->CalcEngineTorque();
    const float perSecondAt300 = (before - tank->mass) / Time::FixedDeltaTime() / d->currentPower * 300.0f;
    EXPECT_NEAR(perSecondAt300, 0.0208f, 0.0001f);

    // No fuel: the engine stops.
    tank->mass = 0.0005f;
    Steps(1);
    EXPECT_FALSE(d->engineStarted);
    EXPECT_FLOAT_EQ(d->engineTorque, 0.0f);
    Seconds(2.0f);
    EXPECT_FALSE(d->engineStarted);
    EXPECT_LT(d->rpm, 50.0f) << "the engine runs down with the wheels";
    // The fuel is the mass of a physics body, which has to stay above zero even when the tank is
    // dry.
    EXPECT_GE(tank->mass, 0.0001f);
}

TEST_F(ZUVODrivetrainTest, EngineStartCranksThenSpinsUp) {
    Track();
    ZUVOCarControllInput* car = Car();
    ZUVODrivetrain* d = car->GetDrivetrain();
    Seconds(0.5f);
    EXPECT_TRUE(d->startEngine);
    EXPECT_FALSE(d->engineStarted);
    EXPECT_FLOAT_EQ(d->rpm, 0.0f) << "cranking does not turn the engine";
    Seconds(0.3f);
    EXPECT_GT(d->rpm, 0.0f);
    EXPECT_LE(d->rpm, 800.0f * 2.5f + 1.0f);
    Seconds(0.5f);
    EXPECT_TRUE(d->engineStarted);
    EXPECT_FALSE(d->startEngine);
    Seconds(2.0f);
    EXPECT_NEAR(d->rpm, 800.0f, 80.0f) << "the idle controller holds the idle";
    // TurnOff stops a running engine on the next step.
    d->TurnOff();
    Steps(2);
    EXPECT_FALSE(d->engineStarted);
}

TEST_F(ZUVODrivetrainTest, TorqueStaysANumberWithThePowerPeakAtTheTorquePeak) {
    ZUVODrivetrain* d = Bench();
    // With both peaks at the same speed the falling part of the curve has no width, and a slope
    // taken over that width would divide by zero.
    d->powerRPM = d->torqueRPM;
    for (const float rpm : {d->torqueRPM, d->torqueRPM + 500.0f, d->maxRPM}) {
        d->rpm = rpm;
        const float t = d->CalcEngineTorque();
        EXPECT_TRUE(std::isfinite(t)) << rpm;
        EXPECT_NEAR(t, d->maxTorque, 0.01f) << "flat past the peak: " << rpm;
    }
}

TEST_F(ZUVODrivetrainTest, AStoppedEngineComesToRestInsteadOfTurningBackwards) {
    Track();
    ZUVOCarControllInput* car = Car();
    ZUVODrivetrain* d = car->GetDrivetrain();
    Seconds(2.0f);
    d->TurnOff();
    d->gear = d->gearWanted = 1;  // neutral: only friction acts on the engine
    // Both start requests are cleared so that nothing cranks the engine again. Friction applied in
    // fixed steps could carry a slow engine past zero, so every step is checked.
    car->startEngine = false;
    d->startEngine = false;
    for (int i = 0; i < 250; ++i) {
        Steps(1);
        ASSERT_GE(d->rpm, 0.0f) << "step " << i;
    }
    EXPECT_FALSE(d->engineStarted);
    EXPECT_LT(d->rpm, 1.0f);
}

}  // namespace
