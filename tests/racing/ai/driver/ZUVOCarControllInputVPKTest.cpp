/*
 * Puts an AI driver, an input hub and a bridge on one simulated car and checks what reaches the
 * car's controller. A test sets inputs and flags on the hub, steps the engine so that the bridge
 * passes them on, and reads throttle, brake and steering back from the controller. Whether the
 * race may start and which keys are down are class-wide state, so a test sets them before the
 * steps that depend on them.
 */
#include <cmath>

#include "platform/engine/input/Input.h"
#include "racing/ai/driver/ZUVOCarControllInputVPK.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "tests/platform/vehicle/CarFixture.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

// A car of the vehicle-physics controller with the racing framework's hub, an AI driver and the bridge.
class ZUVOCarControllInputVPKTest : public RacingVehicleTest {
protected:
    // The hub and the driver go on before the bridge, since the driver's constants are expected
    // before any step has run. The wheels are assigned after the bridge exists, so what depends on
    // them is checked only after a step.
    void SetUp() override {
        RacingVehicleTest::SetUp();
        Input::Reset();
        Track();
        t = vehicle::testing::CarTest::BuildCar();
        hub = t.root->AddComponent<ZUVOCarControllInput>();
        ai = t.root->AddComponent<ZUVOCarControllerAI>();
        ai->rollingStart = false;
        bridge = t.root->AddComponent<ZUVOCarControllInputVPK>();
        bridge->frontWheels = {Ref<Transform>(t.wheels[0]->transform()),
                               Ref<Transform>(t.wheels[1]->transform())};
    }
    // Key state is static and would outlive the test: a key left down here would still be down for
    // the next one.
    void TearDown() override {
        Input::Reset();
        RacingVehicleTest::TearDown();
    }
    // The event is followed by a new input frame so that the steps after it see the key's new
    // state.
    static void Hold(KeyCode key, bool down) {
        Input::KeyEvent(key, down);
        Input::BeginFrame(0.02f);
    }
    vehicle::testing::TestCar t;
    ZUVOCarControllInput* hub = nullptr;
    ZUVOCarControllerAI* ai = nullptr;
    ZUVOCarControllInputVPK* bridge = nullptr;
};

TEST_F(ZUVOCarControllInputVPKTest, HandsTheAiDriverTheConstantsOfSuchACar) {
    EXPECT_TRUE(bridge->IsDriveable());
    // Compares the pointers, so a copy holding equal numbers would fail; the next line compares
    // the contents.
    EXPECT_EQ(ai->kFriction, bridge->kfriction) << "the array itself";
    EXPECT_EQ(*ai->kFriction, (std::vector<float>{1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(hub->GetTopSpeed(), 150.0f);
    EXPECT_FLOAT_EQ(ai->h, 0.2f);
    EXPECT_FLOAT_EQ(ai->cl, 0.3f);
    EXPECT_FLOAT_EQ(ai->wingca, 1.0f);
    Steps(1);
    EXPECT_TRUE(hub->isThirdPartyPhysics);
    EXPECT_FLOAT_EQ(hub->GetTopSpeed(), 150.0f) << "the hub keeps it";
    EXPECT_FLOAT_EQ(ai->GetMaxSteerLockExternalPhysics(), 28.0f);
    ASSERT_TRUE(ai->wheelsCenter);
    EXPECT_EQ(ai->wheelsCenter->GetName(), "FrontZUVOWheelsCenter");
    EXPECT_EQ(ai->wheelsCenter->transform().Parent(), t.root->transform().Root());
    EXPECT_EQ(hub->gearRatiosLengthExternalPhysics, 3);
    EXPECT_FLOAT_EQ(hub->maxRpmExternalPhysics, 1000.0f);
    // One entry for each of the three gears counted above.
    EXPECT_EQ(hub->gearSpeedsExternalCarPhysics, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(t.car->AIController) << "the AI drives";
}

TEST_F(ZUVOCarControllInputVPKTest, AStandingStartHoldsTheCarUntilTheRaceMayStart) {
    ZUVOStatistics::SetCanRace(false);
    // A forward gear: 0 and 1 turn the throttle negative, as the loop at the end shows.
    hub->targetGearExtarnelPhysics = 2;
    hub->setThrottleInput(1.0f);
    hub->setSteerInput(0.4f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(t.car->throttleInput, 0.0f);
    EXPECT_FLOAT_EQ(t.car->brakeInput, 1.0f);
    EXPECT_FLOAT_EQ(t.car->steerInput, 0.4f) << "the steering goes through";
    // Only the speed along the car's nose counts, so settling on the suspension does not matter,
    // while rolling either way does.
    EXPECT_LT(std::fabs(glm::dot(t.body->GetVelocity(), t.root->transform().Forward())), 0.2f)
        << "held on the brakes";
    // The race still may not start, so the flag alone accounts for the throttle getting through.
    ai->rollingStart = true;
    Steps(2);
    EXPECT_FLOAT_EQ(t.car->throttleInput, 1.0f) << "a rolling start gets the AI's inputs at once";
    ai->rollingStart = false;
    ZUVOStatistics::SetCanRace(true);
    Seconds(3.0f);
    EXPECT_GT(glm::dot(t.body->GetVelocity(), t.root->transform().Forward()), 5.0f)
        << "the bridge drives the car";
    // Reverse and neutral ask the controller to go backwards.
    for (int gear : {0, 1}) {
        hub->targetGearExtarnelPhysics = gear;
        Steps(2);
        EXPECT_FLOAT_EQ(t.car->throttleInput, -1.0f) << gear;
    }
}

TEST_F(ZUVOCarControllInputVPKTest, AHumanDriverTakesOverTheController) {
    // One step under the AI comes first, so that AIController turning false below is a real change
    // of driver.
    Steps(1);
    // The hub's aid flags and inputs are set by hand here: the driver, which writes them each step, is off.
    ai->SetEnabled(false);
    hub->SetCarPilot(true);
    ZUVOStatistics::SetCanRace(false);
    Steps(1);
    EXPECT_FALSE(t.car->AIController) << "the player's own input";
    EXPECT_FALSE(t.car->canControl);
    ZUVOStatistics::SetCanRace(true);
    Steps(1);
    EXPECT_TRUE(t.car->canControl);

    // Steering help from the AI only: throttle and brake creep with the arrow keys.
    hub->auto2 = true;
    hub->setSteerInput(-0.7f);
    // Both pedals start from zero so that the creep can be counted: four steps to 0.2 make 0.05 a
    // step.
    t.car->throttleInput = t.car->brakeInput = 0.0f;
    Hold(KeyCode::UpArrow, true);
    Steps(4);
    EXPECT_NEAR(t.car->throttleInput, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(t.car->steerInput, -0.7f);
    EXPECT_FLOAT_EQ(t.car->brakeInput, 0.0f);
    Hold(KeyCode::UpArrow, false);
    Steps(4);
    EXPECT_NEAR(t.car->throttleInput, 0.2f, 1e-5f) << "it does not fall when the key is released";
    Hold(KeyCode::DownArrow, true);
    // Long enough to reach the limit: at the throttle's rate 30 steps would add up to 1.5, and the
    // brake must stop at 1.
    Steps(30);
    EXPECT_FLOAT_EQ(t.car->brakeInput, 1.0f) << "held within 0..1";
}

TEST_F(ZUVOCarControllInputVPKTest, ACarMissingItsPartsIsReported) {
    // The capture has to exist before the component is added, because the error is expected before
    // any step.
    LogCapture log;
    SceneObject* bare = SceneObject::Create("Bare");
    auto* b = bare->AddComponent<ZUVOCarControllInputVPK>();
    EXPECT_FALSE(b->IsDriveable());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot drive"));
    Steps(2);
}

}  // namespace
