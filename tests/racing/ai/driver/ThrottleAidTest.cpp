// The throttle aid on a player's car of the framework's own build: while the player's pedals rest the
// AI's throttle drives the car; a pedal of the player's takes the throttle back.
#include "platform/engine/input/Input.h"
#include "racing/race/input/ZUVOPlayerControls.h"
#include "tests/racing/ai/driver/AIDriverFixture.h"

using engine::Input;
using engine::KeyCode;

namespace {

class ThrottleAidTest : public aifixture::AIDriverTest {
protected:
    void TearDown() override {
        Input::Reset();
        aifixture::AIDriverTest::TearDown();
    }
    // Steps with the keys as they are now.
    static void KeySteps(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame(engine::Time::FixedDeltaTime());
            navfixture::Step();
        }
    }
};

TEST_F(ThrottleAidTest, TheAIsThrottleDrivesUntilThePlayerTouchesAPedal) {
    LoadTrack();
    aifixture::Racer r = AddRacer("Human", 5);
    ASSERT_NE(r.object, nullptr);
    r.hub->carPilot = true;
    r.ai->isPlayer = true;
    r.ai->autoThrottle = true;
    auto* controls = r.object->GetComponent<ZUVOPlayerControls>();
    ASSERT_NE(controls, nullptr);
    controls->controlType = ZUVOPlayerControls::ControlType::Keyboard;
    Start();
    KeySteps(100);
    EXPECT_TRUE(r.hub->auto3) << "the throttle channel is the AI's";
    EXPECT_GT(r.ai->throttle, 0.0f);
    EXPECT_FLOAT_EQ(r.hub->_inputTorque, r.ai->throttle) << "pedals at rest: the AI's throttle";
    EXPECT_GT(r.hub->GetCarSpeed(), 2.0f);
    Input::KeyEvent(KeyCode::DownArrow, true);
    KeySteps(5);
    EXPECT_GT(controls->Car.brake, 0.0f);
    EXPECT_FLOAT_EQ(r.hub->_inputTorque, 0.0f) << "the player brakes: no throttle";
    EXPECT_FLOAT_EQ(r.hub->_brake, controls->Car.brake) << "and the brake is the player's";
    Input::KeyEvent(KeyCode::DownArrow, false);
    KeySteps(200);
    EXPECT_FLOAT_EQ(r.hub->_inputTorque, r.ai->throttle) << "released: the AI's again";
}

}  // namespace
