// The player controls on a bare car (a body without gravity, an input hub, no drivetrain): the key
// ramps, the steering ramp with its help against drifting, the axis filter, the hub write with the
// driving aids, and the pause.
#include <cmath>

#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/race/input/ZUVOControlAsigment.h"
#include "racing/race/input/ZUVOPlayerControls.h"
#include "racing/race/setup/ZUVOPlaceCars.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "tests/support/EngineFixture.h"

using engine::Input;
using engine::KeyCode;
using engine::SceneObject;
using engine::Vec3;
using P = ZUVOPlayerControls;

namespace {

// Fixture for the player controls without a track, a drivetrain or an AI driver. A test holds keys
// or sets an axis, advances frames, and compares the smoothed values in Car with what reaches the
// hub. Gravity is off, so a velocity given by a test is not changed by a fall, and speed and drift
// angle stay as chosen.
class PlayerControlsTest : public EngineTest {
protected:
    SceneObject* object = nullptr;
    ZUVOCarControllInput* hub = nullptr;
    P* controls = nullptr;
    engine::Rigidbody* body = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        engine::Scene* scene = engine::Scene::Current();
        // The car is put together while the scene is loading, so the body, the hub and the
        // controls are all present and set before the first frame lets them look for one another.
        scene->BeginLoading();
        object = SceneObject::Create("Car");
        object->AddComponent<engine::BoxCollider>()->size = Vec3(2.0f, 1.4f, 4.5f);
        body = object->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        hub = object->AddComponent<ZUVOCarControllInput>();
        hub->carPilot = true;
        // The drift reference is the slide angle as a share of this lock, so the drift test
        // depends on the 30 degrees.
        hub->maxSteerLock = 30.0f;
        controls = object->AddComponent<P>();
        controls->controlType = P::ControlType::Keyboard;
        scene->EndLoading({object});
        Frame();
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
    // One frame with the keys as they are now.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Keys are sampled at BeginFrame, so a key set by Hold counts from the next frame on.
            Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);
            Frames(1);
        }
    }
    void Hold(KeyCode key, bool down) { Input::KeyEvent(key, down); }
    // Frames until the value reaches `end` (within a hair); the seconds it took.
    template <class F>
    float TimeTo(F value, float end) {
        // Gives up after 1200 frames, which is 20 seconds. The -1 returned then can't match an
        // expected time, so a value that never arrives fails the test instead of hanging it. The
        // check comes after the frame, so the shortest possible answer is one frame.
        for (int i = 1; i <= 1200; ++i) {
            Frame();
            if (std::abs(value() - end) < 1e-4f)
                return static_cast<float>(i) * engine::Application::kHeadlessFrameSeconds;
        }
        return -1.0f;
    }
};

TEST_F(PlayerControlsTest, KeyThrottleRampsInOneSecondAndOutInHalfASecond) {
    Hold(KeyCode::UpArrow, true);
    EXPECT_NEAR(TimeTo([&] { return controls->Car.throttle; }, 1.0f), 1.0f, 0.02f);
    EXPECT_NEAR(hub->_inputTorque, 1.0f, 1e-4f) << "the hub gets the smoothed throttle";
    Hold(KeyCode::UpArrow, false);
    EXPECT_NEAR(TimeTo([&] { return controls->Car.throttle; }, 0.0f), 0.5f, 0.02f);
    // The second throttle key does the same.
    Hold(KeyCode::LeftShift, true);
    // Half a second into the one-second ramp, so the throttle is expected near 0.5.
    Frame(30);
    EXPECT_NEAR(controls->Car.throttle, 0.5f, 0.02f);
}

// The time to full lock is 1.2 s plus 0.1 s for each m/s: 1.2 at a standstill and 1.2 + 20 * 0.1 =
// 3.2 at 20 m/s.
TEST_F(PlayerControlsTest, SteeringTakesLongerTheFasterTheCarGoes) {
    struct Case {
        float speed;  // m/s along the heading: no drift
        float seconds;
    };
    for (const Case c : {Case{0.0f, 1.2f}, Case{20.0f, 3.2f}}) {
        // Both cases must start from the centre, or the second would measure just part of the
        // ramp.
        controls->Car.steering = 0.0f;
        body->SetVelocity(Vec3(0.0f, 0.0f, c.speed));
        Hold(KeyCode::RightArrow, true);
        EXPECT_NEAR(TimeTo([&] { return controls->Car.steering; }, 1.0f), c.seconds, 0.03f)
            << c.speed << " m/s";
        Hold(KeyCode::RightArrow, false);
        // Back to the centre: sped up by the distance from the centre, so faster than the release time.
        const float back = TimeTo([&] { return controls->Car.steering; }, 0.0f);
        // Rules out the -1 that TimeTo returns on a timeout, which would otherwise pass the upper
        // limit below.
        EXPECT_GT(back, 0.0f);
        EXPECT_LT(back, 0.6f);
        EXPECT_FLOAT_EQ(hub->inputSteer, 0.0f);
    }
}

TEST_F(PlayerControlsTest, BothSteeringKeysSteerRight) {
    // The keys don't cancel each other out. Right takes priority, as it does with the two steering
    // buttons on the screen.
    Hold(KeyCode::LeftArrow, true);
    Hold(KeyCode::RightArrow, true);
    Frame(10);
    EXPECT_GT(controls->Car.steering, 0.0f);
}

TEST_F(PlayerControlsTest, SteeringIntoADriftStartsFasterByTheDriftReference) {
    // Sliding to the right of the heading at 9 degrees with a 30-degree lock: reference 0.3.
    const float angle = 9.0f * 0.017453292f;
    body->SetVelocity(Vec3(std::sin(angle), 0.0f, std::cos(angle)) * 1.0f);
    // The slide of 9 degrees over the lock of 30 gives 0.3.
    EXPECT_NEAR(controls->DriftReference(), 0.3f, 1e-3f);
    body->SetVelocity(Vec3(std::sin(angle), 0.0f, std::cos(angle)) * 1.0f);
    Hold(KeyCode::RightArrow, true);
    Frame();
    // What one frame would add at 1 m/s without any drift: 1/60 s over 1.3 s, about 0.0128. With
    // the reference of 0.3 the first step is 2.2 times as large, about 0.028.
    const float plain = engine::Application::kHeadlessFrameSeconds / (1.2f + 1.0f * 0.1f);
    EXPECT_NEAR(controls->Car.steering / plain, 2.2f, 0.02f);
    // Below 1 m/s there is no reference.
    body->SetVelocity(Vec3(0.5f, 0.0f, 0.5f));
    // The body moves at 45 degrees to its heading, but at just 0.71 m/s. The reference is 0
    // because of the speed, however large the angle is.
    EXPECT_FLOAT_EQ(controls->DriftReference(), 0.0f);
}

TEST_F(PlayerControlsTest, KeyBrakeWithoutDrivetrainUsesTheSlowTractionTimes) {
    Hold(KeyCode::DownArrow, true);
    // 60 frames are one second of a ten-second build-up, hence 0.1.
    Frame(60);
    EXPECT_NEAR(controls->Car.brake, 0.1f, 0.005f) << "10 s to build up";
    Hold(KeyCode::DownArrow, false);
    // At full brake the release takes 0.1 s, so the 0.1 built up here needs 0.01 s. That is less
    // than a frame, and the result is the length of one frame, 0.017 s.
    EXPECT_NEAR(TimeTo([&] { return controls->Car.brake; }, 0.0f), 0.017f, 0.001f) << "gone in 0.1 s";
}

TEST_F(PlayerControlsTest, DrivingAidsKeepTheirChannels) {
    hub->auto1 = true;  // the AI brakes
    // This value stands in for the AI's braking and must survive 20 frames with the brake key
    // held. The other three channels still have to follow the player, because the aid takes over
    // the brake alone.
    hub->brake(0.7f);
    Hold(KeyCode::DownArrow, true);
    Hold(KeyCode::UpArrow, true);
    Hold(KeyCode::RightArrow, true);
    Hold(KeyCode::Space, true);
    Frame(20);
    EXPECT_FLOAT_EQ(hub->_brake, 0.7f);
    EXPECT_GT(hub->_inputTorque, 0.0f);
    EXPECT_GT(hub->inputSteer, 0.0f);
    EXPECT_GT(hub->handbrake, 0.0f);
}

TEST_F(PlayerControlsTest, PauseZeroesTheSmoothedValuesAndLeavesTheHub) {
    Hold(KeyCode::UpArrow, true);
    Frame(30);
    // Taken before the pause, when the throttle is about half open, so a hub reset to 0 would be
    // noticed.
    const float before = hub->_inputTorque;
    engine::Time::SetTimeScale(0.0f);
    Frame(2);
    EXPECT_FLOAT_EQ(controls->Car.throttle, 0.0f);
    // The controls drop their own smoothed values in a pause but write nothing to the hub, so it
    // keeps its last torque.
    EXPECT_FLOAT_EQ(hub->_inputTorque, before);
    engine::Time::SetTimeScale(1.0f);
    Frame();
    // After the pause the ramp starts over: one frame of a one-second ramp adds 1/60, not 1/60 on
    // top of the old half throttle.
    EXPECT_NEAR(controls->Car.throttle, engine::Application::kHeadlessFrameSeconds, 1e-4f) << "from 0 again";
}

TEST_F(PlayerControlsTest, AnAIDrivenCarIsLeftAlone) {
    // With carPilot off, the controls may not write to the hub. The torque of 0.3 set from outside
    // must still be there after ten frames with the throttle key held.
    hub->carPilot = false;
    hub->inputTorque(0.3f);
    Hold(KeyCode::UpArrow, true);
    Frame(10);
    EXPECT_FLOAT_EQ(hub->_inputTorque, 0.3f);
}

// The filter first moves the stored value towards the input by interval over width, at most the
// whole way. Then it removes the dead zone, stretches the rest to the full range and applies the
// sensitivity. In the last case 0.55 - 0.1 is 0.45, over 0.9 that is 0.5, and doubled it is 1,
// with the sign of the input kept.
TEST_F(PlayerControlsTest, AxisFilterSmoothsThenMapsTheDeadZone) {
    struct Case {
        float start, input, factorInterval, width, deadZone, sensitivity, expected;
    };
    for (const Case c : {Case{0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0.5f},    // halfway there
                         Case{0.0f, 1.0f, 2.0f, 1.0f, 0.0f, 1.0f, 1.0f},    // factor clamped to 1
                         Case{0.0f, 0.01f, 1.0f, 1.0f, 0.01f, 1.0f, 0.0f},  // inside the dead zone
                         Case{0.0f, -0.55f, 1.0f, 1.0f, 0.1f, 2.0f, -1.0f}}) {
        P::ZUVOAnalogueRawInputs r;
        r.lowPassValue = c.start;
        r.updateInterval = c.factorInterval;
        r.LowPassKernelWidthInSeconds = c.width;
        r.deadZone = c.deadZone;
        r.sensitivity = c.sensitivity;
        EXPECT_NEAR(P::AxisFilter(r, c.input), c.expected, 1e-5f);
    }
}

TEST_F(PlayerControlsTest, AnAxisDrivesTheSteeringThroughItsFilter) {
    controls->controlType = P::ControlType::Analogue;
    // With the raw filter on, the axis value goes straight to the steering. It is therefore
    // complete after a single frame, where a key would still be at the start of its ramp: 0.59 /
    // 0.99 = 0.596 to the left.
    controls->steerRawInput->analogRawInputs = true;
    controls->steerRawInput->updateInterval = 1.0f;  // no smoothing
    Input::SetAxisValue("Horizontal", -0.6f);
    Frame();
    EXPECT_NEAR(controls->Car.steering, -(0.6f - 0.01f) / 0.99f, 1e-4f) << "no ramp with the filter";
    Input::SetAxisValue("Horizontal", std::nanf(""));
}

// Keys, times and the layout index are copied, so the car keeps its own. The axis filter is the
// same object on both sides, so a later change to its settings through either one is seen by the
// other.
TEST_F(PlayerControlsTest, AssignmentCopiesTheSettingsAndSharesTheFilters) {
    ZUVOControlAsigment a;
    a.throttleKey = KeyCode::W;
    a.steerTime = 2.0f;
    a.controlType = P::ControlType::Mobile;
    a.mobileControlSelected = 2;
    a.gearShifterButtons = {"R", "G1"};
    ZUVOPlaceCars::PlayerControlsAsigment(*controls, a);
    EXPECT_EQ(controls->throttleKey, KeyCode::W);
    EXPECT_FLOAT_EQ(controls->GetSteerTime(), 2.0f);
    EXPECT_EQ(controls->controlType, P::ControlType::Mobile);
    EXPECT_EQ(controls->mobileControlSelected, 2);
    EXPECT_EQ(controls->gearShifterButtons.size(), 2u);
    EXPECT_EQ(controls->steerRawInput.get(), a.steerRawInput.get());
}

}  // namespace
